#pragma once
// An accepted analytics event as both services hand it on: to the event log, the delivery queue
// and this run's record. Values are carried twice: as the JSON text sent, and as the plain text a
// driver script compares (strings as they are; numbers in their shortest exact decimal form, "3",
// "0.011", "1e+21"; booleans "true"/"false").
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services::analytics {

enum class EventKind { Engine, Service };
// "engine" / "service": the "kind" of an event log line.
const char* eventKindName(EventKind kind);

struct EventParameter {
  std::string name;
  std::string json;  // the value as a JSON value ("\"text\"", "0.5", "true")
  std::string text;  // the value as recorded
};

struct Event {
  EventKind kind = EventKind::Service;
  std::string name;
  std::vector<EventParameter> parameters;  // in the order the caller gave them
};

// One event of this run's record.
struct RecordedEvent {
  EventKind kind = EventKind::Service;
  std::string name;
  std::vector<std::pair<std::string, std::string>> parameters;  // name, text

  // True when the name matches and every (name, text) of `required` is among the parameters.
  bool matches(std::string_view eventName,
               const std::vector<std::pair<std::string, std::string>>& required) const;
  // "Levels Win=3 (service)": for messages listing what was recorded.
  std::string describe() const;
};

// JSON and text forms of values.
std::string jsonString(std::string_view text);  // quoted; invalid UTF-8 becomes U+FFFD
std::string numberText(double value);           // shortest exact form; "nan", "inf", "-inf"
std::string numberText(float value);
// A number as a JSON value: its shortest exact form, or null when it is not finite.
std::string jsonNumber(double value);
std::string jsonNumber(float value);
// Characters (code points) of UTF-8 text; each byte of an invalid sequence counts as one.
std::size_t characterCount(std::string_view text);

}  // namespace services::analytics
