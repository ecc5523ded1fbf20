#pragma once
// A stored preference's key with its type and default, so that every read of it passes the same
// default and every write the same type: PrefKey<int>{"Coins", 0}.get(). T is int, float or
// std::string (a string key's default is a string_view). Reads and writes go to the current
// runtime's store (eng::Prefs).
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/prefs/Prefs.h"

namespace eng {

template <class T>
struct PrefKey {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::string>,
                "a stored preference is an int, a float or a string");
  using Default = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T>;

  std::string_view name;
  Default fallback;

  T get() const {
    if constexpr (std::is_same_v<T, int>)
      return Prefs::getInt(name, fallback);
    else if constexpr (std::is_same_v<T, float>)
      return Prefs::getFloat(name, fallback);
    else
      return Prefs::getString(name, fallback);
  }
  void set(const T& value) const {
    if constexpr (std::is_same_v<T, int>)
      Prefs::setInt(name, value);
    else if constexpr (std::is_same_v<T, float>)
      Prefs::setFloat(name, value);
    else
      Prefs::setString(name, value);
  }
};

}  // namespace eng
