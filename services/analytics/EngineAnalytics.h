#pragma once
// The engine's own analytics service: a custom event is a name plus a dictionary from text keys to
// values (text, int, float or bool).
//
// It takes any name and any dictionary; only an empty name is refused (InvalidData, with a log
// line). An accepted event is logged, queued for delivery and recorded (see AnalyticsSystem.h),
// and customEvent returns once it is committed; a float that is not finite is sent as null.
// Nothing here throws. Any thread.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace services::analytics {

// One value of a custom event's dictionary. Text from string literals and strings; int; float
// (a double is narrowed to float, as the engine keeps it); bool. Other pointers do not convert.
class EngineValue {
 public:
  EngineValue() = default;  // empty text (for Dictionary's operator[])
  EngineValue(const char* text) : value(std::string(text ? text : "")) {}  // NOLINT
  EngineValue(std::string text) : value(std::move(text)) {}                // NOLINT
  EngineValue(std::string_view text) : value(std::string(text)) {}         // NOLINT
  EngineValue(int number) : value(number) {}                               // NOLINT
  EngineValue(float number) : value(number) {}                             // NOLINT
  EngineValue(double number) : value(static_cast<float>(number)) {}        // NOLINT
  EngineValue(bool flag) : value(flag) {}                                  // NOLINT
  template <class T>
  EngineValue(T*) = delete;

  std::variant<std::string, int, float, bool> value;
};

using Dictionary = std::map<std::string, EngineValue>;

enum class AnalyticsResult {
  Ok,
  NotInitialized,  // no analytics system in this runtime: nothing kept
  InvalidData,     // an empty event name
};

struct EngineAnalytics {
  static AnalyticsResult customEvent(const std::string& name, const Dictionary& data = {});
};

}  // namespace services::analytics
