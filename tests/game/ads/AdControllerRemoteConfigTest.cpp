// Remote configuration at the ad manager's start-up, against the services emulator on loopback:
// which device profile is used, the fetch outcomes, and ads initialized after each of them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/WebSystem.h"
#include "game/ads/AdControllerTestSupport.h"
#include "services/emulator/ServicesEmulator.h"
#include "services/remote_config/RemoteConfigSystem.h"

namespace gbtest {
namespace {

using gb::AdConstants;
using gb::AdController;

// The settings list is empty, so a run that uses this profile leaves isLowEndDevice false. That
// flag is what tells it apart from kRemoteProfile in the tests below.
constexpr const char* kSceneProfile = R"({"platform": "Android", "androidSettings": []})";
// Marks every device low-end ("Any", a memory threshold far above any machine, no battery test).
constexpr const char* kRemoteProfile =
    R"({"platform": "Android", "androidSettings": [{"os": "Any", "threshold_BatteryLevel": -200,
        "deviceHardware": {"threshold_SystemMemory": 1000000, "threshold_GraphicsMemory": 0,
        "onLowMemorySettings": {"lowEndDevice": true, "limitAds": false}}}],
        "lowEndDeviceSettings": {"banner": true, "RewardedAd": true}})";

class AdRemoteConfigThreads : public AdControllerThreads {
 protected:
  // The emulator starts before the base SetUp because install() dereferences it for its base URL.
  // Started later, there would be no address to hand to remote configuration.
  void SetUp() override {
    std::string error;
    emulator = services::ServicesEmulator::start({}, error);
    ASSERT_TRUE(emulator) << error;
    AdControllerThreads::SetUp();
  }
  // Reverse order of SetUp: the base fixture is torn down while the emulator still exists, and the
  // server goes last.
  void TearDown() override {
    AdControllerThreads::TearDown();
    emulator.reset();
  }
  void install(eng::Runtime& runtime) override {
    AdControllerThreads::install(runtime);
    services::remote_config::install(runtime, emulator->baseUrl());
  }

  // Builds a manager that looks up DeviceSettingsJson remotely, with the scene profile as its
  // default, then runs frames until start-up has settled. It returns the manager even when the
  // frame limit is reached, so callers must check the log themselves.
  AdController* start() {
    makeManager([](AdController& a) {
      a.useRemoteConfig = true;
      a.remoteConfigJsonVariablsName = "DeviceSettingsJson";
      a.jsonDefaultValue = kSceneProfile;
    });
    // The loop reads the whole log, so lines left from an earlier run would end it before the
    // first frame. Tests that call start() again therefore clear the log first.
    for (int frame = 0;
         frame < 600 && !log.contains("------ ADS INITIALIZING") && !log.contains("still pending"); ++frame) {
      rt().system<eng::WebSystem>().waitForActivity(20);
      services::ads::waitForIdle(10s);
      step();
    }
    return ads;
  }

  std::unique_ptr<services::ServicesEmulator> emulator;
};

// A fetched value takes effect only once it is activated, and the manager picks its profile before
// that. The first run therefore keeps the scene profile although its fetch succeeded, and the run
// after the restart finds the remote one active.
TEST_F(AdRemoteConfigThreads, FirstRunKeepsTheSceneProfileAndTheNextRunTakesTheRemoteOne) {
  installAds();
  emulator->setRemoteValue("DeviceSettingsJson", kRemoteProfile);
  start();
  EXPECT_TRUE(log.contains("Fetch completed successfully!"));
  EXPECT_TRUE(log.contains("using the online device profile"));
  EXPECT_TRUE(log.contains("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------"));
  EXPECT_EQ(ads->jsonDefaultValue, kSceneProfile);  // nothing was activated before this fetch
  EXPECT_FALSE(AdConstants::isLowEndDevice);
  ASSERT_TRUE(runUntil([&] { return log.contains("Remote data loaded and ready (last fetch time "); }, 1));

  restart();
  log.clear();
  start();
  EXPECT_EQ(ads->jsonDefaultValue, kRemoteProfile);
  EXPECT_EQ(ads->fetchValue.count("DeviceSettingsJson"), 1u);
  EXPECT_TRUE(AdConstants::isLowEndDevice);
  // An ordinary device allows ads about 2 s after initialization, so 2.5 s is long enough to show
  // that canShowAds stays false here.
  runFor(2.5);
  EXPECT_FALSE(ads->canShowAds);  // a low-end device gets no full-screen ads
}

// "Device" is a substring of the setting name "DeviceSettingsJson" and comes first in the sorted
// map. The low-end profile stored under it is taken, although the exact name holds the scene
// profile.
TEST_F(AdRemoteConfigThreads, AKeyContainedInTheSettingNameWinsWhenItComesFirst) {
  installAds();
  emulator->setRemoteValue("Device", kRemoteProfile);  // "Device" sorts before "DeviceSettingsJson"
  emulator->setRemoteValue("DeviceSettingsJson", kSceneProfile);
  start();
  ASSERT_TRUE(runUntil([&] { return log.contains("Remote data loaded and ready"); }, 1));  // activated
  restart();
  log.clear();
  std::map<std::string, std::string> raised;
  int key = 0;
  AdController::onRemoteConfigSuccess->add(&key,
                                           [&](const std::map<std::string, std::string>& v) { raised = v; });
  start();
  EXPECT_EQ(ads->jsonDefaultValue, kRemoteProfile);
  EXPECT_EQ(raised.size(), 2u);
  // The handler holds a reference to the local raised, so it has to leave the event before the
  // test returns.
  AdController::onRemoteConfigSuccess->remove(&key);
}

TEST_F(AdRemoteConfigThreads, FailedFetchesUseTheSceneProfileAndStillStartAds) {
  struct Case {
    services::EmulatorMode mode;
    const char* line;
  } cases[] = {{services::EmulatorMode::Throttled, "Fetch throttled until "},
               {services::EmulatorMode::Failing, "Fetch failed for unknown reason"}};
  installAds();
  for (const Case& c : cases) {
    // Both failures must log the same generic error and fall back to the local profile; only this
    // line distinguishes a throttled fetch from a failed one.
    SCOPED_TRACE(c.line);
    emulator->setMode(c.mode);
    start();
    EXPECT_TRUE(log.contains("Fetch encountered an error."));
    EXPECT_TRUE(log.contains("using the local device profile"));
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_TRUE(log.contains("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------"));
    EXPECT_EQ(ads->jsonDefaultValue, kSceneProfile);
    // Restarting and clearing the log keeps the cases apart; otherwise the second start() and its
    // log checks would be satisfied by the first case's lines.
    restart();
    log.clear();
  }
}

}  // namespace
}  // namespace gbtest
