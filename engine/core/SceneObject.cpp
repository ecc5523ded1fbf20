/*
 * Keeps a tree of scene objects and works out their world positions, rotations and scales lazily.
 * A local write or a reparenting marks the transform and its subtree as changed; the next read
 * refreshes the ancestors first, then the transform itself. Owning pointers sit in a scene's root
 * list or in the parent's child list, and setParent() moves them between lists. Structural
 * changes, activation and destruction go to the World of the current Runtime, so one has to be
 * current when they happen.
 */
#include "engine/core/SceneObject.h"

#include <cassert>
#include <cstring>
#include <type_traits>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"

namespace eng {

// ---- Transform

namespace {

// Incremented before use, so the first stamp is 1 and 0 stays free to mean "not made yet".
thread_local uint64_t t_stamps = 0;  // the last stamp handed out

// Bit-for-bit equality (a -0/+0 or NaN change counts as a change). The types compared are plain
// floats with no padding, so their bytes are their values.
template <class T>
bool sameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0, "floats only");
  return std::memcmp(&a, &b, sizeof(T)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

}  // namespace

// A child that is already marked is skipped with its whole subtree, because refresh() cleans a
// transform only after its ancestors and so nothing below a changed transform can be clean.
void Transform::markChanged() {
  changed_ = true;
  if (watcher_) watcher_->transformChanged();
  for (const auto& c : object_->children_)
    if (!c->transform_.changed_) c->transform_.markChanged();
}

// Recurses to the root through p->fresh() before using the parent's values. If the local values
// end up bit-equal to the cached ones (3 changed to 5 and back to 3 between two reads), the old
// stamp stays and descendants need no new values either.
const Transform::Cache& Transform::refresh() const {
  Cache& c = cache_;
  const Transform* p = parent();
  const WorldValues* pw = p ? &p->fresh().world : nullptr;
  const Vec3& lp = localPosition;
  const Quat& lr = localRotation;
  const Vec3& ls = localScale;
  const bool same = c.world.stamp != 0 && c.parent == p && (!pw || c.parentStamp == pw->stamp) &&
                    sameBits(c.localPosition, lp) && sameBits(c.localRotation, lr) &&
                    sameBits(c.localScale, ls);
  if (!same) {
    c.localPosition = lp;
    c.localRotation = lr;
    c.localScale = ls;
    WorldValues& w = c.world;
    if (pw) {
      // With an unrotated parent at x = 10 and scale 2, a local x of 3 gives 10 + 2 * 3 = 16.
      w.position = pw->position + pw->rotation * Vec3::scale(pw->scale, lp);
      w.rotation = pw->rotation * lr;
      w.scale = Vec3::scale(pw->scale, ls);
    } else {
      w.position = lp;
      w.rotation = lr;
      w.scale = ls;
    }
    c.parent = p;
    c.parentStamp = pw ? pw->stamp : 0;
    // The new stamp no longer matches the parentStamp held by the children, which makes them
    // recompute on their next read.
    w.stamp = ++t_stamps;
  }
  changed_ = false;
  return c;
}

Transform* Transform::parent() const { return object_->parent_ ? &object_->parent_->transform_ : nullptr; }

// On an axis where the parent's world scale is 0 the local coordinate becomes 0, so the requested
// position cannot be reached there.
void Transform::setPosition(Vec3 world) {
  const Transform* p = parent();
  localPosition = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(Quat world) {
  const Transform* p = parent();
  // World rotation is parent * local, hence local = inverse(parent) * world; normalizing keeps
  // rounding errors from building up.
  localRotation = p ? (p->rotation().inverse() * world).normalized() : world.normalized();
}

Vec3 Transform::transformPoint(Vec3 local) const {
  const WorldValues& w = fresh().world;
  return w.position + w.rotation * Vec3::scale(w.scale, local);
}

// Undoes transformPoint() in reverse order: offset, rotation, scale. World x = 16 under position
// 10 and scale 2 gives 6 / 2 = 3. A zero scale yields 0 instead of infinity or NaN.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const WorldValues& w = fresh().world;
  const Vec3 s = w.scale;
  const Vec3 v = w.rotation.inverse() * (world - w.position);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::translate(Vec3 delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length is in world units even under a scaled
  // parent.
  setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(Vec3 eulerDegrees, bool worldSpace) {
  const Quat q = Quat::euler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the object's own axes.
  if (worldSpace)
    setRotation(q * rotation());
  else
    localRotation = (localRotation.get() * q).normalized();
}

void Transform::lookAt(Vec3 worldTarget, Vec3 worldUp) {
  const Vec3 dir = worldTarget - position();
  // A target at nearly the same position gives no direction, so the rotation is left as it was.
  if (dir.magnitude() > 1e-6f) setRotation(Quat::lookRotation(dir, worldUp));
}

Transform* Transform::find(std::string_view path) const {
  SceneObject* o = object_->findChild(path);
  return o ? &o->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(object_->children_.size()); }

Transform* Transform::child(int index) const {
  assert(index >= 0 && index < childCount() && "child index out of range");
  return &object_->children_[static_cast<size_t>(index)]->transform_;
}

// ---- SceneObject

SceneObject::SceneObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
  // parent() and markChanged() reach the hierarchy through this back pointer, so it is set before
  // anything can use the transform.
  transform_.object_ = this;
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::create(std::string name, SceneObject* parent) {
  World& world = Runtime::current().world();
  SceneObject* raw;
  if (parent) {
    // The constructor is private, which rules out std::make_unique. A child's scene_ stays null,
    // since scene() reads it from the root.
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), nullptr));
    raw = owned.get();
    raw->parent_ = parent;
    parent->children_.push_back(std::move(owned));
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    Scene& scene = world.activeScene();
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), &scene));
    raw = owned.get();
    scene.roots_.push_back(std::move(owned));
    raw->activeInHierarchy_ = true;
  }
  // Told last, once the object has its owner, parent and active flag.
  world.onCreated(raw);
  return raw;
}

void SceneObject::setName(std::string name) {
  name_ = std::move(name);
  Runtime::current().world().touch();
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

void SceneObject::setActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  Runtime::current().world().refreshActive(this);
}

// newParent must be neither this object nor one of its descendants. The world pose is read before
// the move, while the old parent chain still defines it.
void SceneObject::setParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (SceneObject* p = newParent; p; p = p->parent_)
    assert(p != this && "an object cannot become a child of its own descendant");
  const Vec3 pos = transform_.position();
  const Quat rot = transform_.rotation();
  const Vec3 scale = transform_.lossyScale();

  // Holds ownership between the two lists; erasing the entry without moving it out first would
  // destroy the object and its subtree.
  std::unique_ptr<SceneObject> self;
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& from) {
    for (auto it = from.begin(); it != from.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        from.erase(it);
        return;
      }
  };
  // Looked up before parent_ changes, because scene() walks up from it.
  Scene* home = scene();
  if (parent_)
    take(parent_->children_);
  else
    take(home->roots_);
  assert(self && "object not found under its owner");

  parent_ = newParent;
  // The local values have not changed, so the new parent would go unnoticed by cached world values
  // without this mark.
  transform_.fieldChanged();
  Runtime::current().world().touch();
  if (newParent) {
    scene_ = nullptr;
    newParent->children_.push_back(std::move(self));
  } else {
    scene_ = home;
    home->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's scale is
    // 0 the world scale itself is stored.
    const Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3::one();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    transform_.localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  }
  Runtime::current().world().refreshActive(this);
}

// An empty path returns this object. For "Panel/Button" the first child named Panel is taken, then
// Button is sought under it; there is no return to a second Panel if that fails.
SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name_ == head) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

// The owner and hooks are filled in before the world hears of the component.
Component* SceneObject::attach(std::unique_ptr<Component> c, uint32_t hooks) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->hooks_ = hooks;
  components_.push_back(std::move(c));
  Runtime::current().world().onAttached(raw);
  return raw;
}

void destroy(SceneObject* object, float delaySeconds) {
  if (!object) return;
  World& world = Runtime::current().world();
  // The delay counts from the clock's current time; zero or a negative delay takes the undelayed
  // request.
  if (delaySeconds > 0)
    world.requestDestroy(object, Runtime::current().clock().time + delaySeconds);
  else
    world.requestDestroy(object);
}

void destroy(Component* component) {
  if (component) Runtime::current().world().requestDestroy(component);
}

void dontDestroyOnLoad(SceneObject* object) {
  if (object) Runtime::current().world().makePersistent(object);
}

}  // namespace eng
