#pragma once
// Shared fixture of the analytics tests: a runtime whose analytics services record events
// without sending them, and helpers to read the record.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "services/analytics/AnalyticsSystem.h"
#include "support/RuntimeFixture.h"

namespace gbtest {

using Params = std::vector<std::pair<std::string, std::string>>;

class AnalyticsTest : public RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override { services::analytics::install(runtime, ""); }

  // A reporter with the given backend, alone in a fresh scene "Boot".
  gb::TessikAnalysisManager* make(gb::TessikAnalysisManager::AnalyticsType type) {
    gb::TessikAnalysisManager* manager = nullptr;
    loadScene("Boot", [&] {
      manager = eng::SceneObject::create("Analytics")->addComponent<gb::TessikAnalysisManager>();
    });
    manager->analyticsType = type;
    return manager;
  }

  static std::vector<services::analytics::RecordedEvent> events() {
    return services::analytics::recordedEvents();
  }
  // "name[a=1,b=2](engine)" for every recorded event, in order: compares whole events exactly,
  // parameter order included.
  static std::vector<std::string> described() {
    std::vector<std::string> out;
    for (const auto& e : events()) {
      std::string text = e.name + "[";
      for (size_t i = 0; i < e.parameters.size(); ++i) {
        if (i) text += ",";
        text += e.parameters[i].first + "=" + e.parameters[i].second;
      }
      text += e.kind == services::analytics::EventKind::Engine ? "](engine)" : "](service)";
      out.push_back(text);
    }
    return out;
  }
};

}  // namespace gbtest
