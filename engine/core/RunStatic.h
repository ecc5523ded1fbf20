#pragma once
// Per-run statics: a static field whose value lives for one run of the app. Every RunStatic
// registers itself at construction; RunStatics::resetAll() (called when a runtime starts and on a
// simulated app restart) puts each one back to its initial value, as a fresh process would.
//
//   static inline eng::RunStatic<bool> ShowAd{false};
//   ShowAd = true;  if (ShowAd) ...
#include <type_traits>
#include <utility>

namespace eng {

class RunStaticBase {
 public:
  RunStaticBase(const RunStaticBase&) = delete;
  RunStaticBase& operator=(const RunStaticBase&) = delete;

 protected:
  RunStaticBase();
  ~RunStaticBase();
  virtual void reset() = 0;

 private:
  friend class RunStatics;
  RunStaticBase* next_ = nullptr;
  RunStaticBase* prev_ = nullptr;
};

class RunStatics {
 public:
  // Main thread only, while no other thread touches any RunStatic.
  static void resetAll();
};

template <class T>
class RunStatic final : RunStaticBase {
 public:
  RunStatic()
    requires std::is_default_constructible_v<T>
      : value_{}, initial_{} {}
  template <class U>
  RunStatic(U&& initial) : value_(initial), initial_(std::forward<U>(initial)) {}  // NOLINT

  RunStatic& operator=(const T& v) {
    value_ = v;
    return *this;
  }
  RunStatic& operator=(T&& v) {
    value_ = std::move(v);
    return *this;
  }
  // Assignment from anything T takes (a string literal into a RunStatic<std::string>): without
  // it the two overloads above and the deleted copy assignment are equally good and ambiguous.
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, RunStatic> && std::is_assignable_v<T&, U &&>)
  RunStatic& operator=(U&& v) {
    value_ = std::forward<U>(v);
    return *this;
  }
  operator T&() { return value_; }              // NOLINT: plain access reads like a field
  operator const T&() const { return value_; }  // NOLINT
  T& get() { return value_; }
  const T& get() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  template <class U>
  RunStatic& operator+=(const U& v) {
    value_ += v;
    return *this;
  }
  template <class U>
  RunStatic& operator-=(const U& v) {
    value_ -= v;
    return *this;
  }
  // Comparisons look through to the value (sceneName == "MainMenu").
  template <class U>
    requires(!std::is_base_of_v<RunStaticBase, std::decay_t<U>>) &&
            requires(const T& t, const U& u) { t == u; }
  friend bool operator==(const RunStatic& a, const U& b) {
    return a.value_ == b;
  }
  const T& initial() const { return initial_; }

 private:
  void reset() override { value_ = initial_; }
  T value_;
  T initial_;
};

// For statics that cannot be copied (a queue with its lock, say): reset re-creates the value
// with its default constructor.
template <class T>
class RunStaticObject final : RunStaticBase {
 public:
  RunStaticObject() = default;
  T& get() { return value_; }
  T* operator->() { return &value_; }
  T& operator*() { return value_; }

 private:
  void reset() override {
    value_.~T();
    new (&value_) T();
  }
  T value_{};
};

}  // namespace eng
