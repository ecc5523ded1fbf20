#pragma once
// Weak references to scene objects and components. A Ref compares equal to none (nullptr) once
// its target has been destroyed; destruction is deferred to the end of the frame, so until then a
// destroyed-but-not-yet-removed target still answers.
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

// Base of everything a Ref can point at. The life flag outlives the target for as long as any
// Ref holds it.
class Tracked {
 public:
  Tracked() : life_(std::make_shared<bool>(true)) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { *life_ = false; }

  const std::shared_ptr<bool>& lifeFlag() const { return life_; }

 private:
  std::shared_ptr<bool> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}           // NOLINT
  Ref(T* target) : ptr_(target) {  // NOLINT
    if (target) life_ = static_cast<const Tracked*>(target)->lifeFlag();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

  bool alive() const { return life_ && *life_; }
  T* get() const { return alive() ? ptr_ : nullptr; }
  explicit operator bool() const { return alive(); }
  T* operator->() const {
    assert(alive() && "dereferenced a Ref whose target is none (destroyed or never set)");
    return ptr_;
  }
  T& operator*() const { return *operator->(); }

  friend bool operator==(const Ref& r, std::nullptr_t) { return !r.alive(); }
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    return a.get() == b.get();
  }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> life_;
};

}  // namespace eng
