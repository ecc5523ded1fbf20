/*
 * Runs the internet check against two loopback emulators, one that answers and one that refuses
 * connections, and steps frames until a result comes back. A test registers its sites, calls
 * check(), whose callback appends each answer to results, and compares them with the AdConstants
 * flags and the log. A check that probes answers in a later frame; one with nothing to probe, or
 * no need to, answers inside the call.
 */
#include "game/ads/TessikInternetAvailability.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/WebSystem.h"
#include "game/ads/AdConstants.h"
#include "game/util/MainThreadDispatcher.h"
#include "services/emulator/ServicesEmulator.h"
#include "support/RuntimeFixture.h"

namespace gb::TessikInternetAvailability {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Probes against the services emulator on loopback (its server runs on its own thread). A second
// emulator, offline, gives an address that refuses connections.
class InternetCheckThreads : public gbtest::RuntimeTest {
 protected:
  // The emulators start before the runtime, so their addresses exist before a scene runs; a failed
  // start stops SetUp at the ASSERT with its error text.
  void SetUp() override {
    std::string error;
    emulator = services::ServicesEmulator::start({}, error);
    ASSERT_TRUE(emulator) << error;
    closed = services::ServicesEmulator::start({}, error);
    ASSERT_TRUE(closed) << error;
    closed->setMode(services::EmulatorMode::Offline);
    gbtest::RuntimeTest::SetUp();
    loadScene("Boot", [] {});
  }
  void TearDown() override {
    gbtest::RuntimeTest::TearDown();
    emulator.reset();
    closed.reset();
  }
  void install(eng::Runtime& runtime) override { registerMainThreadDispatcherPrefab(runtime.resources()); }

  std::string probe() const { return emulator->baseUrl() + "/probe"; }
  std::string refused() const { return closed->baseUrl() + "/probe"; }
  int probes() const { return emulator->requestCount("/probe"); }
  void sites(std::vector<std::string> list) { registerWebsiteSettings(rt().resources(), std::move(list)); }

  // The callback keeps a pointer to the fixture and may run frames later; an answer given inside
  // the call is in results when check() returns.
  void check() {
    Network::IsAvailable([this](ConnectionResult r) { results.push_back(r); });
  }
  // Steps frames until done() holds, waiting between frames for the loopback server; the bound
  // only matters when something is broken.
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 1000) {
    // done() is tested before each frame, so a condition that already holds steps nothing, and
    // once more after the loop, so one met in the last frame still counts.
    for (int frame = 0; frame < maxFrames && !done(); ++frame) {
      rt().system<eng::WebSystem>().waitForActivity(20);
      step();
    }
    return done();
  }
  // count is the total in results, not the number of new answers: after an answer given at once,
  // waiting for the next one needs 2 or a cleared list.
  bool answered(size_t count = 1) {
    return stepUntil([&] { return results.size() >= count; });
  }

  std::unique_ptr<services::ServicesEmulator> emulator, closed;
  std::vector<ConnectionResult> results;
};

TEST_F(InternetCheckThreads, FirstWorkingProbeAnswersOnceAndLaterChecksAnswerAtOnce) {
  sites({refused(), probe()});
  check();
  EXPECT_TRUE(AdConstants::isInternetBeingChecked);
  EXPECT_TRUE(log.contains("=============== Checking Internet at " + refused() + " ==============="));
  EXPECT_TRUE(log.contains("=============== Checking Internet at " + probe() + " ==============="));
  ASSERT_TRUE(ConnectionManager::instance.get());
  EXPECT_EQ(ConnectionManager::instance->get()->name(), "ConnectionManager");
  EXPECT_EQ(ConnectionManager::instance->get()->availableServers, 2);
  EXPECT_TRUE(MainThreadDispatcher::Exists()) << "made from its prefab when missing";

  // Every probe waits 2 s of real time after its request ends.
  stepUntil([] { return false; }, 115);
  // The predicate above never holds, so all 115 frames run and still no answer may have come.
  EXPECT_THAT(results, IsEmpty());

  ASSERT_TRUE(answered());
  runFor(3);  // the refused probe, if still pending, ends without a second answer
  EXPECT_THAT(results, ElementsAre(ConnectionResult::Working));
  EXPECT_TRUE(AdConstants::isInternetAvaialble);
  EXPECT_FALSE(AdConstants::isInternetBeingChecked);
  EXPECT_TRUE(log.contains("=============== Working Internet at " + probe() + " ==============="));
  EXPECT_TRUE(log.contains("=============== Local services probe is working ==============="));

  // The connection is now known to work, so the next check sends no request and gets
  // NetorkCardDisabled inside the call, the same value a check gets while another one runs.
  const int before = probes();
  check();
  EXPECT_THAT(results, ElementsAre(ConnectionResult::Working, ConnectionResult::NetorkCardDisabled));
  step();
  EXPECT_EQ(probes(), before) << "no probe after a successful check";
}

TEST_F(InternetCheckThreads, CheckFailsWhenEveryProbeFailsAndALaterCheckProbesAgain) {
  emulator->setMode(services::EmulatorMode::Failing);  // the probe answers 503
  sites({refused(), probe()});
  check();
  check();  // while the first runs
  // This single answer belongs to the second call; the first still waits on its probes, so its
  // result lands behind it.
  EXPECT_THAT(results, ElementsAre(ConnectionResult::NetorkCardDisabled));

  ASSERT_TRUE(answered(2));
  runFor(3);
  EXPECT_THAT(results,
              ElementsAre(ConnectionResult::NetorkCardDisabled, ConnectionResult::CannotReachWebsite));
  EXPECT_TRUE(log.contains("=============== Failed Internet at " + refused() + " ==============="));
  EXPECT_TRUE(log.contains("=============== Failed Internet at " + probe() + " ==============="));
  EXPECT_FALSE(AdConstants::isInternetAvaialble);
  EXPECT_FALSE(AdConstants::isInternetBeingChecked);
  EXPECT_EQ(ConnectionManager::instance->get()->availableServers, 0);

  emulator->setMode(services::EmulatorMode::Online);
  // Requests answered with 503 may be counted already, so only the difference matters; the refused
  // address never reaches this emulator, so a new check of both sites adds 1, not 2.
  const int before = probes();
  results.clear();
  check();
  ASSERT_TRUE(answered());
  EXPECT_THAT(results, ElementsAre(ConnectionResult::Working));
  EXPECT_EQ(probes(), before + 1);
}

TEST_F(InternetCheckThreads, NoSiteToProbeFailsAtOnce) {
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered ? "empty list" : "no record");
    restart();
    loadScene("Boot", [] {});
    if (registered) sites({});
    results.clear();
    check();
    EXPECT_THAT(results, ElementsAre(ConnectionResult::CannotReachWebsite));
    EXPECT_FALSE(AdConstants::isInternetBeingChecked);
    EXPECT_FALSE(AdConstants::isInternetAvaialble);
    // A being-checked flag left set would turn this answer into NetorkCardDisabled.
    check();
    EXPECT_THAT(results,
                ElementsAre(ConnectionResult::CannotReachWebsite, ConnectionResult::CannotReachWebsite))
        << "a failed check leaves the next one free to run";
  }
}

TEST_F(InternetCheckThreads, CheckerSurvivesSceneLoadsAndItsEndLeavesLaterChecksFreeToProbe) {
  // The boot scene moves on at its first frame, while the start-up check runs: the check goes on.
  sites({probe()});
  check();
  loadScene("Other", [] {});
  ASSERT_TRUE(answered());
  EXPECT_THAT(results, ElementsAre(ConnectionResult::Working));
  results.clear();
  // Left true, the next check would answer at once and there would be no running probe to end.
  AdConstants::isInternetAvaialble = false;

  check();
  ASSERT_TRUE(AdConstants::isInternetBeingChecked);
  eng::destroy(&ConnectionManager::instance.get()->gameObject());  // ends the checker with its probe
  step();
  EXPECT_FALSE(ConnectionManager::instance.get());
  // The flag must fall with the checker, or later checks would get NetorkCardDisabled with nothing
  // running.
  EXPECT_FALSE(AdConstants::isInternetBeingChecked);
  // Longer than the 2 s wait of a probe, so one that survived would have time to answer.
  runFor(3);
  EXPECT_THAT(results, IsEmpty()) << "the ended check does not answer";

  check();
  ASSERT_TRUE(answered());
  EXPECT_THAT(results, ElementsAre(ConnectionResult::Working));
}

}  // namespace
}  // namespace gb::TessikInternetAvailability
