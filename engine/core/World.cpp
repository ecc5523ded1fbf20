/*
 * Runs the life of objects and components: attaching lists them for the per-frame hooks and wakes
 * them, the frame phases walk those lists, and destruction is queued until the end of the frame.
 * An open build scope holds waking back until the outermost one closes. relist() keeps list
 * membership in step with each component's state, and canRun() checks again at call time. What is
 * destroyed waits in graveyards until the scheduler and the pointer lists have been purged, so raw
 * pointers stay usable while hooks run.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace eng {

// An empty unnamed scene is active before the first load, so active_ is never null and lookups or
// unloadScene() need no check.
World::World(Scheduler& scheduler) : scheduler_(scheduler) {
  activeOwned_ = std::make_unique<Scene>();
  active_ = activeOwned_.get();
  persistent_.name_ = "DontDestroyOnLoad";
  persistent_.persistent_ = true;
}

World::~World() { destroyAll(); }

// ---- scenes

void World::registerScene(std::string name, Builder builder) {
  for (auto& [n, b] : builders_)
    if (n == name) {
      // Registering a name again swaps the builder in place, so sceneNames() keeps its order.
      b = std::move(builder);
      return;
    }
  builders_.emplace_back(std::move(name), std::move(builder));
}

bool World::hasScene(std::string_view name) const {
  return std::any_of(builders_.begin(), builders_.end(), [&](const auto& e) { return e.first == name; });
}

std::vector<std::string> World::sceneNames() const {
  std::vector<std::string> names;
  names.reserve(builders_.size());
  for (const auto& entry : builders_) names.push_back(entry.first);
  return names;
}

void World::requestLoad(std::string name) {
  if (!hasScene(name)) {
    Log::write("Scene '" + name + "' couldn't be loaded: no scene of that name is registered");
    return;
  }
  // One load can be pending: a later request in the same frame replaces this one.
  pendingLoad_ = std::move(name);
  loadPending_ = true;
}

void World::loadNow(const std::string& name) {
  auto it = std::find_if(builders_.begin(), builders_.end(), [&](const auto& e) { return e.first == name; });
  if (it == builders_.end()) {
    Log::write("Scene '" + name + "' couldn't be loaded: no scene of that name is registered");
    return;
  }
  unloadScene(*active_);
  activeOwned_ = std::make_unique<Scene>();
  ++version_;
  activeOwned_->name_ = name;
  active_ = activeOwned_.get();
  Builder builder = it->second;  // a builder may register scenes
  {
    // A std::exception from the builder is logged and what it had built stays. The scope closes
    // before onSceneLoaded, which is what lets that callback see woken objects; their start()
    // still waits for runStart().
    BuildScope scope(*this);
    try {
      builder();
    } catch (const std::exception& e) {
      Log::write("Exception while building scene '" + name + "': " + e.what());
    }
  }
  if (onSceneLoaded) onSceneLoaded(name);
}

std::vector<Scene*> World::loadedScenes() { return {active_, &persistent_}; }

void World::endBuild() {
  // The depth reaches zero before the wakes below, since wake() returns at once while building()
  // holds.
  if (--buildDepth_ > 0) return;
  // Woken in creation order; a component woken here may create more, which wake at once.
  std::vector<Ref<SceneObject>> pending;
  // Swapped out because an awake() may open a build scope of its own, which fills and drains
  // toWake_ during this loop.
  pending.swap(toWake_);
  for (auto& ref : pending) {
    SceneObject* o = ref.get();
    if (!o || !o->activeInHierarchy_ || o->destroying_) continue;
    // By index, as awake() may add components to this object. An object can be queued several
    // times, once for itself and once per component; the flags tested in wake() make the repeats
    // harmless.
    for (size_t i = 0; i < o->components_.size(); ++i) wake(o->components_[i].get());
  }
}

// ---- lookup

SceneObject* World::findByPath(std::string_view path) {
  if (path.starts_with("//")) {
    const std::string_view name = path.substr(2);
    SceneObject* first = nullptr;
    SceneObject* active = nullptr;
    visitObjects([&](SceneObject& o) {
      if (o.name_ != name) return true;
      if (!first) first = &o;
      if (o.activeInHierarchy_) {
        active = &o;
        return false;
      }
      return true;
    });
    return active ? active : first;
  }
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  // "Root/Child/Leaf" looks for roots named "Root" and asks each for "Child/Leaf". A root without
  // that child doesn't end the search, as another root may share its name.
  for (Scene* s : loadedScenes())
    for (auto& r : s->roots_)
      if (r->name_ == rootName)
        if (SceneObject* o = r->findChild(rest)) return o;
  return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) {
  SceneObject* found = nullptr;
  visitObjects([&](SceneObject& o) {
    if (o.activeInHierarchy_ && !o.destroying_ && o.tag == tag) found = &o;
    return found == nullptr;
  });
  return found;
}

// ---- lifecycle

World::HookList* World::hookList(uint32_t hook) {
  switch (hook) {
    case kHookUpdate:
      return &updateList_;
    case kHookLateUpdate:
      return &lateList_;
    case kHookFixedUpdate:
      return &fixedList_;
    case kHookGui:
      return &guiList_;
    default:
      return nullptr;
  }
}

// Keeps items sorted by order_, which is attachment order: with orders 2, 5, 9, a component of
// order 7 goes in at position 2.
void World::insert(HookList& l, Component* c) {
  const auto at = std::lower_bound(l.orders.begin(), l.orders.end(), c->order_);
  const size_t pos = static_cast<size_t>(at - l.orders.begin());
  if (at != l.orders.end() && *at == c->order_) {  // taken out earlier in this walk
    l.items[pos] = c;
    return;
  }
  l.orders.insert(at, c->order_);
  l.items.insert(l.items.begin() + static_cast<std::ptrdiff_t>(pos), c);
  if (!l.walking || c->order_ >= l.limit) return;  // a new one lands past the walk's end
  // Entries from pos on have shifted right by one. With cursor 3, end 6 and pos 1, the component
  // being called is now at 4, so cursor becomes 4 and end 7; otherwise it would be called twice.
  if (pos <= l.cursor) ++l.cursor;
  ++l.end;
}

void World::erase(HookList& l, Component* c) {
  const auto at = std::lower_bound(l.orders.begin(), l.orders.end(), c->order_);
  assert(at != l.orders.end() && *at == c->order_ && "component not in its hook list");
  const size_t pos = static_cast<size_t>(at - l.orders.begin());
  // Removing the entry would shift items under the walk's cursor. Only the pointer is cleared; the
  // order stays, so binary search still works and insert() can refill the slot.
  if (l.walking) {
    l.items[pos] = nullptr;
    l.holes = true;
    return;
  }
  l.orders.erase(at);
  l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(pos));
}

void World::relist(Component* c) {
  // listed_ mirrors this condition, so repeated calls do nothing and erase() is only reached for a
  // listed component. Call relist() after any change to these flags.
  const bool want = !c->removed_ && !c->destroying_ && c->enabled_ && c->object_->activeInHierarchy_;
  if (want == c->listed_) return;
  c->listed_ = want;
  for (uint32_t hook : {kHookUpdate, kHookLateUpdate, kHookFixedUpdate, kHookGui})
    if (c->hooks_ & hook) {
      HookList& l = *hookList(hook);
      if (want)
        insert(l, c);
      else
        erase(l, c);
    }
}

void World::onCreated(SceneObject* object) {
  ++version_;
  if (building()) toWake_.emplace_back(object);
}

void World::onAttached(Component* c) {
  ++version_;
  // Set before relist(), because insert() places the component by its order_.
  c->order_ = ++nextOrder_;
  if (c->hooks_ & kHookFocus) focusList_.push_back(c);
  relist(c);
  if (building())
    toWake_.emplace_back(c->object_);
  else if (c->object_->activeInHierarchy_)
    wake(c);
}

// Takes a component as far as its state allows: awake() once, onEnable() each time it becomes
// enabled and active, then a queued start(). Each flag is set before its hook, so a hook that
// leads back here doesn't run twice.
void World::wake(Component* c) {
  if (building() || c->destroying_) return;
  SceneObject* o = c->object_;
  if (!o->activeInHierarchy_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    if (c->hooks_ & kHookAwake) guarded(c, "awake", [c] { c->awake(); });
  }
  // Tested afresh because awake() may have disabled, deactivated or destroyed the component.
  if (c->enabled_ && !c->enabledNotified_ && o->activeInHierarchy_ && !c->destroying_) {
    c->enabledNotified_ = true;
    if (c->hooks_ & kHookOnEnable) guarded(c, "onEnable", [c] { c->onEnable(); });
  }
  if (c->enabledNotified_ && !c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.push_back(c);
  }
}

void World::onEnabledChanged(Component* c) {
  ++version_;
  relist(c);
  // A component not yet awoken has no hook to hear; a later wake() reads enabled_ as it then
  // stands.
  if (c->destroying_ || !c->awoken_ || !c->object_->activeInHierarchy_) return;
  if (c->enabled_) {
    wake(c);
  } else if (c->enabledNotified_) {
    // enabledNotified_ pairs the hooks: onDisable() runs only after a matching onEnable(), and
    // once for it.
    c->enabledNotified_ = false;
    if (c->hooks_ & kHookOnDisable) guarded(c, "onDisable", [c] { c->onDisable(); });
  }
}

void World::setSubtreeActive(SceneObject* o, bool value, std::vector<SceneObject*>& changed) {
  if (o->activeInHierarchy_ == value) return;
  o->activeInHierarchy_ = value;
  changed.push_back(o);
  // A child switched off itself is inactive under any parent, so its whole subtree keeps its state
  // and is left out of changed.
  for (auto& child : o->children_)
    if (child->activeSelf_) setSubtreeActive(child.get(), value, changed);
}

void World::refreshActive(SceneObject* object) {
  const bool parentActive = object->parent_ ? object->parent_->activeInHierarchy_ : true;
  const bool now = object->activeSelf_ && parentActive;
  if (now == object->activeInHierarchy_) return;
  std::vector<SceneObject*> changed;
  ++version_;
  setSubtreeActive(object, now, changed);
  // The whole subtree's flags and lists are settled before the first hook, so no hook sees it half
  // switched.
  for (SceneObject* o : changed)
    for (auto& c : o->components_) relist(c.get());
  if (building() && now) {  // woken when the build closes, objects that existed before it too
    for (SceneObject* o : changed) toWake_.emplace_back(o);
    return;
  }
  for (SceneObject* o : changed) {
    if (o->activeInHierarchy_ != now) continue;  // flipped back by an earlier hook
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (now) {
        wake(c);
      } else {
        // Sequences stop even for a disabled component, and before onDisable() runs. Disabling a
        // component alone, in onEnabledChanged(), doesn't stop them.
        scheduler_.stopOwnedBy(c);
        if (c->enabledNotified_) {
          c->enabledNotified_ = false;
          if (c->hooks_ & kHookOnDisable) guarded(c, "onDisable", [c] { c->onDisable(); });
        }
      }
    }
  }
}

void World::makePersistent(SceneObject* object) {
  ++version_;
  // The whole tree moves, whichever of its objects was passed. Only the owning pointer changes
  // vectors, so the objects keep their addresses.
  SceneObject& root = object->root();
  Scene* from = root.scene_;
  if (from == &persistent_) return;
  auto it =
      std::find_if(from->roots_.begin(), from->roots_.end(), [&](const auto& r) { return r.get() == &root; });
  assert(it != from->roots_.end() && "root not found in its scene");
  persistent_.roots_.push_back(std::move(*it));
  from->roots_.erase(it);
  root.scene_ = &persistent_;
}

// The hook lists ignore started_, so this test is what keeps update() from running before start().
bool World::canRun(const Component* c) {
  return c->enabled_ && c->started_ && !c->destroying_ && c->object_->activeInHierarchy_;
}

void World::logException(Component* c, const char* hook, const char* what) {
  Log::write(std::string("Exception in ") + hook + " of '" + c->object_->path() + "': " + what);
}

// ---- frame phases

void World::runStart() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {  // starts queued meanwhile run too
    Component* c = startQueue_[i];
    // Cleared even when start() is skipped below, so that wake() can queue the component again
    // once it is enabled and active.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before the call: a start() that throws is logged, not repeated, and the component's
    // per-frame hooks still run.
    c->started_ = true;
    if (c->hooks_ & kHookStart) guarded(c, "start", [c] { c->start(); });
  }
  startQueue_.clear();
}

// Calls the hook in attachment order while the list may change under it: erase() leaves null slots
// and insert() adjusts cursor and end. guarded() catches what a hook throws, so walking is reset
// afterwards.
template <class F>
void World::walk(HookList& l, const char* hookName, F call) {
  assert(!l.walking && "a per-frame phase started from inside itself");
  l.walking = true;
  l.cursor = 0;
  l.end = l.items.size();
  // With nextOrder_ at 40 the limit is 41, the order the next attached component gets, so
  // components attached during the walk aren't called in it.
  l.limit = nextOrder_ + 1;
  for (; l.cursor < l.end; ++l.cursor) {
    Component* c = l.items[l.cursor];
    if (c && canRun(c)) guarded(c, hookName, [&] { call(c); });
  }
  l.walking = false;
  if (!l.holes) return;
  l.holes = false;
  // Squeezes out the null slots, moving both vectors alike: orders 4, 6, 9 with the middle item
  // null become 4, 9.
  size_t kept = 0;
  for (size_t i = 0; i < l.items.size(); ++i)
    if (l.items[i]) {
      l.items[kept] = l.items[i];
      l.orders[kept] = l.orders[i];
      ++kept;
    }
  l.items.resize(kept);
  l.orders.resize(kept);
}

void World::runFixedUpdate() {
  walk(fixedList_, "fixedUpdate", [](Component* c) { c->fixedUpdate(); });
}
void World::runUpdate() {
  walk(updateList_, "update", [](Component* c) { c->update(); });
}
void World::runLateUpdate() {
  walk(lateList_, "lateUpdate", [](Component* c) { c->lateUpdate(); });
}
void World::runGui() {
  walk(guiList_, "onGui", [](Component* c) { c->onGui(); });
}

void World::broadcastFocus(bool hasFocus) {
  // The count is taken once, so components attached by a focus hook don't hear this broadcast.
  for (size_t i = 0, n = focusList_.size(); i < n; ++i) {
    Component* c = focusList_[i];
    // Like a phone's engine: focus reaches enabled components of active objects, started or not.
    if (c->isActiveAndEnabled() && c->awoken_)
      guarded(c, "onApplicationFocus", [c, hasFocus] { c->onApplicationFocus(hasFocus); });
  }
}

size_t World::liveComponentCount(uint32_t hook) const {
  const HookList* hl = const_cast<World*>(this)->hookList(hook);
  const std::vector<Component*>& l = hl ? hl->items : focusList_;
  // Null items are slots emptied during a walk; removed components stay in focusList_ until
  // compactLists().
  return static_cast<size_t>(
      std::count_if(l.begin(), l.end(), [](Component* c) { return c && !c->removed_; }));
}

// ---- destruction

void World::requestDestroy(SceneObject* object, double dueScaledTime) {
  if (object->destroying_) return;
  // A positive due time only records the request: the object stays live until endOfFrame() asks
  // again without one.
  if (dueScaledTime > 0) {
    delayedDestroys_.emplace_back(object, dueScaledTime);
    return;
  }
  // Marks the whole subtree now, so its per-frame hooks stop at once, but only the top object is
  // queued, as teardown() descends by itself.
  std::function<void(SceneObject*)> mark = [&](SceneObject* o) {
    o->destroying_ = true;
    for (auto& c : o->components_) {
      c->destroying_ = true;
      relist(c.get());
      scheduler_.stopOwnedBy(c.get());  // its sequences end with the request, as its hooks do
    }
    for (auto& child : o->children_) mark(child.get());
  };
  mark(object);
  ++version_;
  destroyQueue_.push_back(object);
}

void World::requestDestroy(Component* c) {
  ++version_;
  if (c->destroying_) return;
  // Per-frame hooks and sequences end here; onDisable() and onDestroy() wait for
  // processDestroys().
  c->destroying_ = true;
  relist(c);
  scheduler_.stopOwnedBy(c);
  componentDestroyQueue_.push_back(c);
}

void World::teardown(Component* c) {
  // A component can be reached twice, by its own request and through its object; its hooks run
  // only the first time.
  if (c->removed_) return;
  scheduler_.stopOwnedBy(c);
  if (c->enabledNotified_) {
    c->enabledNotified_ = false;
    if (c->hooks_ & kHookOnDisable) guarded(c, "onDisable", [c] { c->onDisable(); });
  }
  // A component that never reached awake() gets no onDestroy().
  if (c->awoken_ && (c->hooks_ & kHookDestroy)) guarded(c, "onDestroy", [c] { c->onDestroy(); });
  c->removed_ = true;
  relist(c);
  listsDirty_ = true;
}

void World::teardown(SceneObject* o) {
  for (size_t i = 0; i < o->components_.size(); ++i) teardown(o->components_[i].get());
  for (size_t i = 0; i < o->children_.size(); ++i) teardown(o->children_[i].get());
}

void World::processDestroys() {
  // Hooks run here may destroy more; keep going until nothing is queued.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> comps;
    // Each queue is swapped out first, since hooks may append to it during the loop; the outer
    // loop picks those up.
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      if (c->removed_) continue;
      teardown(c);
      ++version_;
      auto& owned = c->object_->components_;
      auto it = std::find_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; });
      if (it == owned.end()) continue;
      // Moved rather than freed, because focusList_ and startQueue_ may still hold raw pointers to
      // it.
      componentGraveyard_.push_back(std::move(*it));
      owned.erase(it);
    }
    std::vector<SceneObject*> objects;
    objects.swap(destroyQueue_);
    // All teardown hooks of the batch run before any of its objects is detached, so they still
    // find their parents and siblings in place.
    for (SceneObject* o : objects) teardown(o);
    ++version_;
    for (SceneObject* o : objects) {
      auto& siblings = o->parent_ ? o->parent_->children_ : o->scene()->roots_;
      auto it = std::find_if(siblings.begin(), siblings.end(), [o](const auto& p) { return p.get() == o; });
      if (it == siblings.end()) continue;  // already freed with a destroyed ancestor
      objectGraveyard_.push_back(std::move(*it));
      siblings.erase(it);
    }
  }
}

void World::compactLists() {
  if (!listsDirty_) return;
  auto removed = [](Component* c) { return c->removed_; };
  // The per-frame lists need no sweep, as relist() has already taken removed components out of
  // them.
  for (auto* l : {&focusList_, &startQueue_}) std::erase_if(*l, removed);
  listsDirty_ = false;
}

// The order matters: due objects join the queue before it is processed, the scheduler and the
// lists are purged before the graveyards free anything, and a scene load comes last.
void World::endOfFrame(double scaledTime) {
  if (!delayedDestroys_.empty()) {
    // Those not due stay, in order, where they were; those due are destroyed after.
    std::vector<SceneObject*>& due = dueDestroys_;
    due.clear();
    size_t kept = 0;
    for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
      auto& [ref, at] = delayedDestroys_[i];
      if (!ref) continue;
      // The tolerance absorbs rounding in summed time: an object due at 2.0 goes at 1.9999999995
      // instead of a frame later.
      if (at <= scaledTime + 1e-9) {
        due.push_back(ref.get());
      } else {
        if (kept != i) delayedDestroys_[kept] = std::move(delayedDestroys_[i]);
        ++kept;
      }
    }
    delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(kept),
                           delayedDestroys_.end());
    // An object with two due requests is queued once, because the second call finds destroying_
    // set.
    for (SceneObject* o : due) requestDestroy(o);
  }
  processDestroys();
  scheduler_.collect();
  compactLists();
  objectGraveyard_.clear();
  componentGraveyard_.clear();

  if (loadPending_) {
    // The request is cleared and its name moved out before loading, so a requestLoad() made by the
    // new scene's hooks survives to the end of the next frame.
    loadPending_ = false;
    std::string name = std::move(pendingLoad_);
    loadNow(name);
  }
}

void World::unloadScene(Scene& scene) {
  ++version_;
  // An onDestroy hook may create objects in the scene being unloaded: they go with it.
  for (bool more = true; more;) {
    more = false;
    for (auto& root : scene.roots_)
      if (!root->destroying_) {
        requestDestroy(root.get());
        more = true;
      }
    // Runs the hooks, so the roots are scanned again; the loop ends after a pass that finds no
    // live root.
    processDestroys();
  }
  scheduler_.collect();
  compactLists();
  objectGraveyard_.clear();
  componentGraveyard_.clear();
}

void World::destroyAll() {
  // The survivors' onDestroy hooks may create objects in the active scene: they go too.
  auto hasLive = [](const Scene& s) {
    return std::any_of(s.roots_.begin(), s.roots_.end(), [](const auto& r) { return !r->destroying_; });
  };
  // Each pass empties the active scene first, so its hooks can still reach the persistent objects.
  while (hasLive(*active_) || hasLive(persistent_)) {
    unloadScene(*active_);
    unloadScene(persistent_);
  }
  loadPending_ = false;  // a load asked for in the run being torn down
  pendingLoad_.clear();
  // What the old run left queued is dropped. The registered builders and an empty active scene
  // remain, so loadNow() can start another run in this World.
  delayedDestroys_.clear();
  toWake_.clear();
  startQueue_.clear();
}

}  // namespace eng
