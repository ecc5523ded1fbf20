#pragma once
// Scene objects: a name, a tag, an own active flag, a transform, children and components in
// order. Objects are owned by their scene (roots) or their parent; game code holds Refs or plain
// pointers it does not own. Destroying is deferred to the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Watched.h"

namespace eng {

class Scene;
class SceneObject;

// Something told when a transform's world values may have changed: the transform's own local
// values, an ancestor's, or its parent. See Transform::setWatcher.
class TransformWatcher {
 public:
  virtual void transformChanged() = 0;

 protected:
  ~TransformWatcher() = default;
};

// World values (position, rotation, lossy scale and what derives from them) are cached per
// transform and made again on the first read after the local values of the transform or of an
// ancestor, or the parent itself, changed; they are bit-identical to computing them afresh. A
// read with nothing changed since the last one costs a flag test. The local fields may be
// assigned at any time (each assignment that changes them is seen; there is no reference to
// write through: read a member with get(), e.g. t.localPosition.get().x).
class Transform {
 public:
  Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Watched<Vec3, Transform> localPosition{this};
  Watched<Quat, Transform> localRotation{this};
  Watched<Vec3, Transform> localScale{this, Vec3::one()};

  // A number, unique in the thread, that changes whenever this transform's world values are made
  // again from changed local values or parent; for callers that keep what they derived from them.
  uint64_t worldStamp() const { return fresh().world.stamp; }
  // Position, rotation, lossy scale and stamp at once; valid until the next change of a transform.
  struct WorldValues {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    uint64_t stamp = 0;
  };
  const WorldValues& worldValues() const { return fresh().world; }

  // The watcher (one at most; nullptr: none) is told, from inside the write, each time this
  // transform goes from read to changed: at the first write to its own or an ancestor's local
  // values, or a reparenting, after its world values were last read. Until they are read again
  // further changes tell it nothing, so a watcher that keeps what it derived reads them (through
  // any accessor) when it brings itself up to date. It must not write transforms when told.
  void setWatcher(TransformWatcher* watcher) { watcher_ = watcher; }

  SceneObject& gameObject() const { return *object_; }
  Transform* parent() const;

  Vec3 position() const { return fresh().world.position; }
  void setPosition(Vec3 world);
  Quat rotation() const { return fresh().world.rotation; }
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
  Vec3 localEulerAngles() const { return localRotation.get().eulerAngles(); }
  void setLocalEulerAngles(Vec3 degrees) { localRotation = Quat::euler(degrees); }
  Vec3 lossyScale() const { return fresh().world.scale; }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  void translate(Vec3 delta, bool worldSpace = false);
  void rotate(Vec3 eulerDegrees, bool worldSpace = false);
  void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  // Child by path of names ("Panel/Button"); nullptr when absent. Inactive children count.
  Transform* find(std::string_view path) const;
  int childCount() const;
  Transform* child(int index) const;

 private:
  friend class SceneObject;
  friend class Watched<Vec3, Transform>;
  friend class Watched<Quat, Transform>;
  struct Cache {
    Vec3 localPosition;  // the local values the world values were made from
    Quat localRotation;
    Vec3 localScale;
    WorldValues world;  // stamp 0: not made yet
    const Transform* parent = nullptr;
    uint64_t parentStamp = 0;
  };
  // The cache, made again first if anything changed since it was last read. A clean transform
  // has clean ancestors: marking one changed marks its whole subtree.
  const Cache& fresh() const {
    if (!changed_) return cache_;
    return refresh();
  }
  const Cache& refresh() const;
  void fieldChanged() {
    if (!changed_) markChanged();
  }
  void markChanged();

  SceneObject* object_ = nullptr;
  TransformWatcher* watcher_ = nullptr;
  mutable bool changed_ = true;
  mutable Cache cache_;
};

class SceneObject final : public Tracked {
 public:
  // Creates an active object under parent, or as a root of the scene being built or else of
  // the active scene.
  static SceneObject* create(std::string name, SceneObject* parent = nullptr);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name);
  std::string tag = "Untagged";
  bool compareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool value);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const { return parent_; }
  SceneObject& root();
  // Reparents (nullptr: to a root of the object's scene). With worldPositionStays the world
  // pose is kept, else the local one.
  void setParent(SceneObject* parent, bool worldPositionStays = true);
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* findChild(std::string_view path) const;
  // "Root/Child/Leaf" from the scene root.
  std::string path() const;
  Scene* scene() const;

  template <class T, class... Args>
  T* addComponent(Args&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponents() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool destroying() const { return destroying_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  SceneObject(std::string name, Scene* scene);
  Component* attach(std::unique_ptr<Component> c, uint32_t hooks);

  std::string name_;
  Transform transform_;
  Scene* scene_ = nullptr;  // the scene of the root
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
};

// Asks for the object (with its children) or the component to be removed at the end of this
// frame; with a delay, after that many seconds of scaled time. Safe to call twice.
void destroy(SceneObject* object, float delaySeconds = 0);
void destroy(Component* component);
// Keeps the object's root across scene loads.
void dontDestroyOnLoad(SceneObject* object);

// ---- templates

template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  raw->typeId_ = componentTypeId<T>();
  attach(std::move(owned), hooksOf<T>());
  return raw;
}

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_)
    if (T* t = componentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (T* t = componentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : getComponents<T>()) out.push_back(t);
  for (const auto& child : children_)
    for (T* t : child->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace eng
