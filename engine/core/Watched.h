#pragma once
// A public field whose writes its owner hears of. It reads as a const T& (converts implicitly;
// get() for member access: t.localPosition.get().x), and every assignment that changes the
// value's bits (a -0/+0 or NaN change counts) calls owner->fieldChanged() after the value is
// stored; assigning the same bits calls nothing. There is no reference to write through, so no
// write can bypass the owner. The owner is the object the field is a member of: the field is
// neither copied nor moved with it.
#include <cstring>
#include <type_traits>

namespace eng {

template <class T, class Owner>
class Watched {
  static_assert(std::is_trivially_copyable_v<T>, "a watched field holds a plain value");

 public:
  explicit Watched(Owner* owner, T value = T{}) : value_(value), owner_(owner) {}
  Watched(const Watched&) = delete;

  operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor): reads as a T
  const T& get() const { return value_; }

  Watched& operator=(const T& value) {
    if (std::memcmp(&value_, &value, sizeof(T)) != 0) {  // NOLINT(bugprone-suspicious-memory-comparison)
      value_ = value;
      owner_->fieldChanged();
    }
    return *this;
  }
  // Assigning a field to itself stores the same bits: nothing happens.
  Watched& operator=(const Watched& other) {  // NOLINT(bugprone-unhandled-self-assignment)
    return *this = other.value_;
  }

  template <class U>
    requires requires(T t, const U& u) { t += u; }
  Watched& operator+=(const U& delta) {
    T v = value_;
    v += delta;
    return *this = v;
  }
  template <class U>
    requires requires(T t, const U& u) { t -= u; }
  Watched& operator-=(const U& delta) {
    T v = value_;
    v -= delta;
    return *this = v;
  }
  template <class U>
    requires requires(T t, const U& u) { t *= u; }
  Watched& operator*=(const U& factor) {
    T v = value_;
    v *= factor;
    return *this = v;
  }

 private:
  T value_;
  Owner* owner_;
};

}  // namespace eng
