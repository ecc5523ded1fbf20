/*
 * Checks what EngineAnalytics::customEvent accepts, refuses and records. Accepted events are read
 * back through recordedEvents(), where parameter values appear as text, while refusals are judged
 * by the returned AnalyticsResult, the log lines and the queue length. The last fixture derives
 * from RuntimeTest directly, so no analytics system is installed for it.
 */
#include "services/analytics/EngineAnalytics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "AnalyticsFixture.h"

namespace {

using services::analytics::AnalyticsResult;
using services::analytics::EngineAnalytics;
using services::analytics::EventKind;
using Texts = std::vector<std::pair<std::string, std::string>>;

class EngineAnalyticsTest : public gbtest::AnalyticsTest {};

TEST_F(EngineAnalyticsTest, AnyNamedEventIsAcceptedWithItsDictionary) {
  const std::string version = "0.1.0";
  EXPECT_EQ(EngineAnalytics::customEvent("level_Win", {{"level_index", "3"}}), AnalyticsResult::Ok);
  // A key may contain dots, here a version number.
  EXPECT_EQ(EngineAnalytics::customEvent("Ads_States", {{version, "INTERSTITIAL"}}), AnalyticsResult::Ok);
  EXPECT_EQ(EngineAnalytics::customEvent(
                "mixed", {{"s", std::string("text")}, {"i", -7}, {"f", 0.1f}, {"d", 2.5}, {"b", true}}),
            AnalyticsResult::Ok);
  // What the service client refuses, the engine's own service takes.
  const std::string odd[] = {"1 level - done!", std::string(60, 'x'), "firebase_x", "caf\xC3\xA9"};
  // In turn: spaces and punctuation, 60 characters, a "firebase_" prefix, and UTF-8 beyond ASCII.
  for (const std::string& name : odd) EXPECT_EQ(EngineAnalytics::customEvent(name), AnalyticsResult::Ok);
  EXPECT_EQ(EngineAnalytics::customEvent("many",
                                         [] {
                                           services::analytics::Dictionary d;
                                           // 40 entries of 300 characters each must all be kept,
                                           // neither refused nor cut down in number.
                                           for (int i = 0; i < 40; ++i)
                                             d["k" + std::to_string(i)] = std::string(300, 'v');
                                           return d;
                                         }()),
            AnalyticsResult::Ok);

  auto events = services::analytics::recordedEvents();
  // Three single calls, four odd names and the large dictionary make 8, so index 3 is the first
  // odd name and index 7 the large one.
  ASSERT_EQ(events.size(), 8u);
  for (const auto& e : events) EXPECT_EQ(e.kind, EventKind::Engine);
  EXPECT_EQ(events[0].name, "level_Win");
  EXPECT_EQ(events[0].parameters, (Texts{{"level_index", "3"}}));
  EXPECT_EQ(events[1].parameters, (Texts{{"0.1.0", "INTERSTITIAL"}}));
  // The parameters come back ordered by key, not as passed, and 0.1f reads "0.1" without the extra
  // digits it would show if widened to double.
  EXPECT_EQ(events[2].parameters,
            (Texts{{"b", "true"}, {"d", "2.5"}, {"f", "0.1"}, {"i", "-7"}, {"s", "text"}}));
  EXPECT_EQ(events[3].name, "1 level - done!");
  EXPECT_EQ(events[7].parameters.size(), 40u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(EngineAnalyticsTest, AnEmptyNameIsRefusedWithOneLogLine) {
  EXPECT_EQ(EngineAnalytics::customEvent("", {{"level_index", ""}}), AnalyticsResult::InvalidData);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(services::analytics::recordedEvents().empty());
  // A refused event must not reach the queue either, or it would be sent later.
  EXPECT_EQ(analytics().queued(), 0u);
}

class EngineAnalyticsNotInstalledTest : public gbtest::RuntimeTest {};

TEST_F(EngineAnalyticsNotInstalledTest, EventsAreDroppedWithALogLine) {
  EXPECT_EQ(EngineAnalytics::customEvent("level_start"), AnalyticsResult::NotInitialized);
  EXPECT_TRUE(log.contains("level_start"));
}

}  // namespace
