/*
 * Accepts custom events by turning each dictionary value into its JSON and text forms and
 * submitting the result to the installed analytics system. An empty name or a missing system is
 * answered with a result code and a log line before anything is encoded.
 */
#include "services/analytics/EngineAnalytics.h"

#include "engine/core/Log.h"
#include "services/analytics/AnalyticsEvent.h"
#include "services/analytics/AnalyticsSystem.h"

namespace services::analytics {
namespace {

EventParameter encode(const std::string& key, const EngineValue& value) {
  struct Visitor {
    const std::string& key;
    EventParameter operator()(const std::string& s) const { return {key, jsonString(s), s}; }
    EventParameter operator()(int n) const { return {key, std::to_string(n), std::to_string(n)}; }
    // The float overloads keep 0.1f as 0.1. A NaN is sent as null but recorded as the text "nan".
    EventParameter operator()(float f) const { return {key, jsonNumber(f), numberText(f)}; }
    EventParameter operator()(bool b) const { return {key, b ? "true" : "false", b ? "true" : "false"}; }
  };
  return std::visit(Visitor{key}, value.value);
}

}  // namespace

AnalyticsResult EngineAnalytics::customEvent(const std::string& name, const Dictionary& data) {
  if (name.empty()) {
    eng::Log::write("analytics: a custom event needs a name; the event is not sent");
    return AnalyticsResult::InvalidData;
  }
  AnalyticsSystem* system = current();
  if (!system) {
    eng::Log::write("analytics: no analytics system in this runtime; custom event \"" + name +
                    "\" is dropped");
    return AnalyticsResult::NotInitialized;
  }
  Event event{EventKind::Engine, name, {}};
  event.parameters.reserve(data.size());
  // The dictionary is a std::map, so parameters go out sorted by key, not in insertion order.
  for (const auto& [key, value] : data) event.parameters.push_back(encode(key, value));
  system->submit(event);
  return AnalyticsResult::Ok;
}

}  // namespace services::analytics
