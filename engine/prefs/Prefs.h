#pragma once
// Stored preferences of the current runtime: per key one typed value, a default at every read.
#include <string>
#include <string_view>

namespace eng {

struct Prefs {
  static int getInt(std::string_view key, int defaultValue = 0);
  static float getFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string getString(std::string_view key, std::string_view defaultValue = "");
  static void setInt(std::string_view key, int value);
  static void setFloat(std::string_view key, float value);
  static void setString(std::string_view key, std::string_view value);
  static bool hasKey(std::string_view key);
  static void deleteKey(std::string_view key);
  static void deleteAll();
  // Makes every write durable at once.
  static void save();
};

}  // namespace eng
