#pragma once
// The loaded scenes and everything that lives in them: object lifecycle, the per-hook component
// lists the frame walks, deferred destruction and scene loading. One per Runtime; game code
// reaches it through the Scenes facade and the SceneObject/Component API.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace eng {

class Scheduler;

class Scene {
 public:
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  bool persistent() const { return persistent_; }

 private:
  friend class World;
  friend class SceneObject;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool persistent_ = false;
};

class World {
 public:
  using Builder = std::function<void()>;

  explicit World(Scheduler& scheduler);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- scenes
  void registerScene(std::string name, Builder builder);
  bool hasScene(std::string_view name) const;
  // Every registered scene's name, in registration order.
  std::vector<std::string> sceneNames() const;
  // Replaces every loaded scene but the persistent one at the end of this frame. An unknown name
  // is logged and ignored.
  void requestLoad(std::string name);
  // Loads at once; for boot and tests, never from inside a hook.
  void loadNow(const std::string& name);
  const std::string& activeSceneName() const { return active_->name_; }
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return persistent_; }
  // The active scene first, then the scene of the objects that survive scene loads.
  std::vector<Scene*> loadedScenes();
  // Called after every scene load, once the new scene is built and woken (tracing, tests).
  std::function<void(const std::string& name)> onSceneLoaded;

  // While a build scope is open, new objects and components wait to be woken until the
  // outermost scope closes, so builders can fill fields before awake() sees them.
  class BuildScope {
   public:
    explicit BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }
    ~BuildScope() { world_.endBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };

  // ---- lookup
  // "Root/Child/Leaf" from a root of the loaded scenes; "//Name" anywhere (the first one active
  // in the hierarchy if any is, else the first one). nullptr when nothing matches.
  SceneObject* findByPath(std::string_view path);
  SceneObject* findWithTag(std::string_view tag);
  // Calls f(object) for every object of the loaded scenes, parents before children, until it
  // returns false.
  void forEachObject(const std::function<bool(SceneObject&)>& f) { visitObjects(f); }
  template <class F>
  void visitObjects(F&& f);
  template <class T>
  T* findObjectOfType();
  template <class T>
  std::vector<T*> findObjectsOfType();

  // ---- frame phases (called by the Runtime in frame order)
  void runFixedUpdate();
  void runStart();
  void runUpdate();
  void runLateUpdate();
  void runGui();
  void broadcastFocus(bool hasFocus);
  // Delayed destroys that are due, deferred destruction, then a requested scene load.
  void endOfFrame(double scaledTime);
  // Tears down every scene, the persistent one included (app restart and shutdown).
  void destroyAll();

  // ---- used by SceneObject and Component
  void onCreated(SceneObject* object);
  void onAttached(Component* c);
  void refreshActive(SceneObject* object);
  void onEnabledChanged(Component* c);
  void requestDestroy(SceneObject* object, double dueScaledTime = 0);
  void requestDestroy(Component* c);
  void makePersistent(SceneObject* object);
  // Calls a hook with the engine's exception guard.
  template <class F>
  void guarded(Component* c, const char* hook, F&& f);
  bool building() const { return buildDepth_ > 0; }

  // Components in a hook's list: for the per-frame hooks those that are enabled, active in the
  // hierarchy and not being destroyed; for focus every live one.
  size_t liveComponentCount(uint32_t hook) const;

  // Changes whenever an object or component is created, destroyed (asked for or removed),
  // renamed, reparented, moved to the persistent scene, activated or deactivated in the
  // hierarchy, enabled or disabled, and when a scene loads. Callers that keep what they looked up
  // (paths, components of a type, who is live) look again only when it changed.
  uint64_t version() const { return version_; }
  void touch() { ++version_; }

 private:
  void endBuild();
  void wake(Component* c);
  void setSubtreeActive(SceneObject* o, bool value, std::vector<SceneObject*>& changed);
  void teardown(SceneObject* o);
  void teardown(Component* c);
  void processDestroys();
  void compactLists();
  void unloadScene(Scene& scene);
  // The components a per-frame phase calls: those that are enabled, on an object active in the
  // hierarchy and not being destroyed, in the order they were added. One that changes state
  // during the phase is taken out or put back at once; put back, it is called in that phase if
  // its turn is still to come and it was added before the phase began (as if it had never left).
  struct HookList {
    std::vector<Component*> items;  // nullptr: taken out during the walk
    std::vector<uint64_t> orders;   // the items' Component::order_, increasing
    bool walking = false;
    bool holes = false;
    size_t cursor = 0, end = 0;  // while walking
    uint64_t limit = 0;          // while walking: added from this order on, not called in it
  };
  HookList* hookList(uint32_t hook);
  // Puts c in or takes it out of the lists of its hooks as its state now asks.
  void relist(Component* c);
  static void insert(HookList& l, Component* c);
  static void erase(HookList& l, Component* c);
  template <class F>
  void walk(HookList& l, const char* hookName, F call);
  static bool canRun(const Component* c);
  void logException(Component* c, const char* hook, const char* what);

  Scheduler& scheduler_;
  std::vector<std::pair<std::string, Builder>> builders_;
  std::unique_ptr<Scene> activeOwned_;
  Scene* active_ = nullptr;
  Scene persistent_;
  std::string pendingLoad_;
  bool loadPending_ = false;

  uint64_t version_ = 1;
  int buildDepth_ = 0;
  std::vector<Ref<SceneObject>> toWake_;
  std::vector<Component*> startQueue_;
  HookList updateList_, lateList_, fixedList_, guiList_;
  std::vector<Component*> focusList_;  // every live component with the hook (focus reaches more)
  uint64_t nextOrder_ = 0;
  bool listsDirty_ = false;

  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<std::pair<Ref<SceneObject>, double>> delayedDestroys_;
  std::vector<SceneObject*> dueDestroys_;  // endOfFrame's, kept for its capacity
  std::vector<std::unique_ptr<SceneObject>> objectGraveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
};

template <class F>
void World::guarded(Component* c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    logException(c, hook, e.what());
  } catch (...) {
    logException(c, hook, "unknown exception");
  }
}

namespace detail {
template <class F>
bool visitTree(SceneObject& o, F& f) {
  if (!f(o)) return false;
  const auto& children = o.children();
  for (size_t i = 0; i < children.size(); ++i)
    if (!visitTree(*children[i], f)) return false;
  return true;
}
}  // namespace detail

template <class F>
void World::visitObjects(F&& f) {
  for (Scene* s : {active_, &persistent_})
    for (size_t i = 0; i < s->roots_.size(); ++i)
      if (!detail::visitTree(*s->roots_[i], f)) return;
}

template <class T>
T* World::findObjectOfType() {
  T* found = nullptr;
  visitObjects([&](SceneObject& o) {
    if (!o.activeInHierarchy() || o.destroying()) return true;
    for (const auto& c : o.components())
      if (T* t = componentAs<T>(c.get()); t && !t->destroying()) {
        found = t;
        return false;
      }
    return true;
  });
  return found;
}

template <class T>
std::vector<T*> World::findObjectsOfType() {
  std::vector<T*> out;
  visitObjects([&](SceneObject& o) {
    if (o.activeInHierarchy() && !o.destroying())
      for (const auto& c : o.components())
        if (T* t = componentAs<T>(c.get()); t && !t->destroying()) out.push_back(t);
    return true;
  });
  return out;
}

}  // namespace eng
