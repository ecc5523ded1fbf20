#pragma once
// Components: behaviour attached to a scene object. A component overrides the hooks it uses
// (they must be public overrides); the engine learns at addComponent<T>() which ones T overrides
// and calls only those.
//
// Lifecycle, as a caller may rely on it:
//  - awake(): once, when the owner first becomes active in the hierarchy (at once for
//    addComponent on an active object; after the builder returns for scene and prefab builders,
//    so the builder's field values are in place).
//  - onEnable()/onDisable(): each time the component becomes / stops being enabled while its
//    object is active in the hierarchy (awake precedes the first onEnable).
//  - start(): once, before the first update(), in the frame's first-frame phase; a component
//    added during a frame starts in the next one.
//  - update(), lateUpdate(), fixedUpdate(), onGui(): while enabled and active, started, and not
//    destroyed. fixedUpdate runs in the fixed steps, before the frame's update().
//  - onDestroy(): when the component or its object is removed at the end of the frame, if it was
//    ever awake.
// An exception escaping a hook is logged and the frame goes on.
#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct PointerEvent;

enum Hook : uint32_t {
  kHookAwake = 1u << 0,
  kHookOnEnable = 1u << 1,
  kHookOnDisable = 1u << 2,
  kHookStart = 1u << 3,
  kHookUpdate = 1u << 4,
  kHookLateUpdate = 1u << 5,
  kHookFixedUpdate = 1u << 6,
  kHookTriggerEnter = 1u << 7,
  kHookTriggerStay = 1u << 8,
  kHookTriggerExit = 1u << 9,
  kHookCollisionEnter = 1u << 10,
  kHookFocus = 1u << 11,
  kHookDestroy = 1u << 12,
  kHookGui = 1u << 13,
  kHookDrag = 1u << 14,
};

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool value);
  bool isActiveAndEnabled() const;
  // True once destroy() was asked for this component or its object; it is removed at the end
  // of the frame and gets no further per-frame hooks.
  bool destroying() const { return destroying_; }
  uint32_t hooks() const { return hooks_; }
  // The id of the component's own (most derived) type, given by addComponent<T>().
  uint32_t typeId() const { return typeId_; }

  // Starts a sequence owned by this component. Refused (logged, empty handle) when the object is
  // not active in the hierarchy.
  SequenceHandle startSequence(Sequence sequence);
  void stopAllSequences();

  template <class T>
  T* getComponent() const;

  // Hooks. Defaults do nothing and are never called unless overridden.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onTriggerStay(Collider& other) {}
  virtual void onTriggerExit(Collider& other) {}
  virtual void onCollisionEnter(const Collision& collision) {}
  virtual void onApplicationFocus(bool hasFocus) {}
  virtual void onDestroy() {}
  virtual void onGui() {}
  virtual void onDrag(const PointerEvent& event) {}

 private:
  friend class SceneObject;
  friend class World;
  friend class Scheduler;
  SceneObject* object_ = nullptr;
  uint32_t hooks_ = 0;
  uint32_t typeId_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  bool removed_ = false;          // torn down; freed with the end-of-frame graveyard
  bool enabledNotified_ = false;  // onEnable ran and onDisable has not yet
  bool listed_ = false;           // in the World's per-hook lists (enabled, active, not destroyed)
  int sequences_ = 0;             // started sequences not yet collected
  uint64_t order_ = 0;            // the order it was added in, among all components
};

// Component type ids: small numbers, one per type, handed out in the order the types are first
// asked for (any thread). 0 is no type (a component not added with addComponent).
uint32_t nextComponentTypeId();
template <class T>
uint32_t componentTypeId() {
  static const uint32_t id = nextComponentTypeId();
  return id;
}

namespace detail {
// Whether the components of each type id are Ts (0: not worked out yet, 1: they are, 2: they are
// not), worked out with a dynamic_cast the first time a component of that type is asked. The
// answer depends only on the two types; concurrent askers store the same value.
template <class T>
struct ComponentKind {
  static constexpr uint32_t kTypes = 1024;  // ids past this are asked with a dynamic_cast each time
  static inline std::atomic<uint8_t> verdict[kTypes];
};
}  // namespace detail

// The component as a T (T a component type, or any class a component may also derive from), or
// nullptr: the same answer as dynamic_cast<T*>(c), from a type-id test (an exact or final type) or
// a table lookup after the first ask.
template <class T>
T* componentAs(Component* c) {
  if constexpr (!std::is_same_v<T, std::remove_cv_t<T>>) {
    return componentAs<std::remove_cv_t<T>>(c);
  } else if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    const uint32_t id = c->typeId();
    constexpr bool kIsComponent = std::is_base_of_v<Component, T>;
    if constexpr (kIsComponent) {
      if (id == componentTypeId<T>()) return static_cast<T*>(c);
      if constexpr (std::is_final_v<T>) return nullptr;
    }
    if (id == 0 || id >= detail::ComponentKind<T>::kTypes) return dynamic_cast<T*>(c);  // 0: not added
    std::atomic<uint8_t>& known = detail::ComponentKind<T>::verdict[id];
    uint8_t v = known.load(std::memory_order_relaxed);
    if (v == 0) {
      T* t = dynamic_cast<T*>(c);
      known.store(t ? 1 : 2, std::memory_order_relaxed);
      return t;
    }
    if (v == 2) return nullptr;
    if constexpr (kIsComponent)
      return static_cast<T*>(c);
    else
      return dynamic_cast<T*>(c);
  }
}
template <class T>
const T* componentAs(const Component* c) {
  return componentAs<T>(const_cast<Component*>(c));
}

// Which hooks T overrides, worked out from the types of its member pointers.
template <class T>
constexpr uint32_t hooksOf() {
  uint32_t m = 0;
#define GB_HOOK(fn, bit, sig)                           \
  if constexpr (!std::is_same_v<decltype(&T::fn), sig>) \
    m |= bit;  // NOLINT(bugprone-macro-parentheses): fn is a member name
  GB_HOOK(awake, kHookAwake, void(Component::*)())
  GB_HOOK(onEnable, kHookOnEnable, void(Component::*)())
  GB_HOOK(onDisable, kHookOnDisable, void(Component::*)())
  GB_HOOK(start, kHookStart, void(Component::*)())
  GB_HOOK(update, kHookUpdate, void(Component::*)())
  GB_HOOK(lateUpdate, kHookLateUpdate, void(Component::*)())
  GB_HOOK(fixedUpdate, kHookFixedUpdate, void(Component::*)())
  GB_HOOK(onTriggerEnter, kHookTriggerEnter, void(Component::*)(Collider&))
  GB_HOOK(onTriggerStay, kHookTriggerStay, void(Component::*)(Collider&))
  GB_HOOK(onTriggerExit, kHookTriggerExit, void(Component::*)(Collider&))
  GB_HOOK(onCollisionEnter, kHookCollisionEnter, void(Component::*)(const Collision&))
  GB_HOOK(onApplicationFocus, kHookFocus, void(Component::*)(bool))
  GB_HOOK(onDestroy, kHookDestroy, void(Component::*)())
  GB_HOOK(onGui, kHookGui, void(Component::*)())
  GB_HOOK(onDrag, kHookDrag, void(Component::*)(const PointerEvent&))
#undef GB_HOOK
  return m;
}

}  // namespace eng
