// Delivery to the services emulator over the engine's web requests (loopback only).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "AnalyticsFixture.h"
#include "engine/platform/WebSystem.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/EngineAnalytics.h"
#include "services/emulator/ServicesEmulator.h"

namespace {

using gbtest::json;
using services::EmulatorMode;
using services::analytics::AnalyticsClient;
using services::analytics::EngineAnalytics;

// Each test gets its own emulator and a runtime that posts to it. Both AnalyticsClient and
// EngineAnalytics feed one queue, which drains only as frames are stepped, so tests log first,
// step until a condition holds, then read what the emulator received.
class AnalyticsEmulatorTest : public gbtest::RuntimeTest {
 protected:
  // EXPECT is used because a constructor cannot hold a fatal gtest assertion; each test therefore
  // asserts emulator again before it dereferences it.
  AnalyticsEmulatorTest() {
    std::string error;
    emulator = services::ServicesEmulator::start({}, error);
    EXPECT_TRUE(emulator) << error;
  }
  void install(eng::Runtime& runtime) override {
    services::analytics::install(runtime, emulator ? emulator->baseUrl() : "");
  }

  // Steps frames until done() holds, for at most maxFrames; between frames it waits (briefly)
  // only while a request is on the wire.
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      step();
      rt().system<eng::WebSystem>().waitForActivity(20);
    }
    // The last step may be the one that makes the condition true, so it is checked once more after
    // the loop.
    return done();
  }
  std::vector<json> received() const {
    std::vector<json> out;
    for (const std::string& line : emulator->analyticsReceived()) out.push_back(json::parse(line));
    return out;
  }
  services::analytics::AnalyticsSystem& analytics() { return *services::analytics::current(); }

  std::unique_ptr<services::ServicesEmulator> emulator;  // outlives the runtime (TearDown)
};

TEST_F(AnalyticsEmulatorTest, BatchesArriveInOrder) {
  ASSERT_TRUE(emulator);
  for (int i = 0; i < 120; ++i) {
    // Multiples of 3 go through the engine service and the rest through the client: 40 and 80 of
    // the 120, interleaved so that order across both is tested.
    if (i % 3)
      AnalyticsClient::logEvent("e" + std::to_string(i), "Win", "3");
    else
      EngineAnalytics::customEvent("e" + std::to_string(i), {{"level_index", i}});
  }
  ASSERT_TRUE(stepUntil([&] { return analytics().queued() == 0; }));

  const auto lines = received();
  ASSERT_EQ(lines.size(), 120u);
  for (int i = 0; i < 120; ++i) {
    EXPECT_EQ(lines[i]["name"], "e" + std::to_string(i));
    EXPECT_EQ(lines[i]["kind"], i % 3 ? "service" : "engine");
    // Only growth is required, so gaps between sequence numbers are allowed.
    if (i) EXPECT_GT(lines[i]["seq"], lines[i - 1]["seq"]);
  }
  EXPECT_EQ(emulator->requestCount("/analytics"), 3);
}

TEST_F(AnalyticsEmulatorTest, AnOutageKeepsEventsThatArriveOnceAfterRecovery) {
  ASSERT_TRUE(emulator);
  emulator->setMode(EmulatorMode::Offline);
  for (int i = 0; i < 10; ++i) AnalyticsClient::logEvent("e" + std::to_string(i));
  ASSERT_TRUE(stepUntil([&] { return analytics().stats().failedAttempts >= 2; }));
  emulator->setMode(EmulatorMode::Failing);
  // The count runs on from the offline phase, so 4 asks for further failures beyond the 2 already
  // waited for.
  ASSERT_TRUE(stepUntil([&] { return analytics().stats().failedAttempts >= 4; }));
  EXPECT_TRUE(emulator->analyticsReceived().empty());
  EXPECT_EQ(analytics().queued(), 10u);
  EXPECT_TRUE(log.contains("500"));

  emulator->setMode(EmulatorMode::Online);
  ASSERT_TRUE(stepUntil([&] { return analytics().queued() == 0; }));
  // Extra frames give a repeated delivery time to show up before the lines are counted.
  step(120);
  const auto lines = received();
  ASSERT_EQ(lines.size(), 10u);
  std::set<int64_t> seqs;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(lines[i]["name"], "e" + std::to_string(i));
    seqs.insert(lines[i]["seq"].get<int64_t>());
  }
  EXPECT_EQ(seqs.size(), 10u);
}

}  // namespace
