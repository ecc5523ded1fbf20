/*
 * Feeds JSON device profiles to the settings manager on a simulated device and checks the flags,
 * ad switches, report labels and log lines that result. GetJsonText only reads a profile, while
 * GetJson also runs the device check on it, so the device values must be set before that call.
 * SetAdsControl and ApplyLowMemorySettings apply switch sets without a check. The results land in
 * the static members of AdConstants, which outlive a single call, so tests that need all switches
 * on again restart the runtime and then build a new manager.
 */
#include "game/ads/DeviceSettingsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "game/ads/AdConstants.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Taken from the build's source directory, so the content files are found whatever the working
// directory is.
const std::filesystem::path kRepo = std::filesystem::path(GB_SOURCE_DIR);

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// empty text.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The eight show switches of AdConstants, in AdsControl order.
std::array<bool, 8> switches() {
  // The expected sets below are compared by position, so this order must stay in step with theirs:
  // 0 is the banner, 1 the adaptive banner, 4 the interstitial, 5 the rewarded ad and 6 the
  // rewarded interstitial.
  return {AdConstants::showBannerAd,
          AdConstants::showAdaptiveBannerAd,
          AdConstants::showNativeBannerAd,
          AdConstants::showStaticAd,
          AdConstants::showInterstitialAd,
          AdConstants::showRewardedAd,
          AdConstants::showRewardedInterstitialAd,
          AdConstants::showAppOpenAd};
}
constexpr std::array<bool, 8> kAllOn{true, true, true, true, true, true, true, true};

// Switch sets that tell apart which one was applied.
const char* kControls = R"(
  "lowEndDeviceSettings": {"banner": true},
  "limitadsettings": {"banner": true, "adaptiveBanner": true, "RewardedAd": true},
  "lowMemorySettings": {"interstitialAd": true, "RewardedInterstitialAd": true})";
// Members left out of a JSON set count as false: {"banner": true} leaves position 0 on and the
// other seven off.
constexpr std::array<bool, 8> kLowEndSet{true, false, false, false, false, false, false, false};
// Shares the banner with the low-end set, so positions 1 and 5 are what tell the two apart.
constexpr std::array<bool, 8> kLimitSet{true, true, false, false, false, true, false, false};
// Has no switch on in common with the other two sets.
constexpr std::array<bool, 8> kLowMemorySet{false, false, false, false, true, false, true, false};

class DeviceSettingsTest : public gbtest::RuntimeTest {
 protected:
  // The prefab serves the last test, which instantiates it; the other tests add the component to
  // an object by hand.
  void install(eng::Runtime& runtime) override { registerRemoteDeviceSettingsPrefab(runtime.resources()); }

  void SetUp() override {
    gbtest::RuntimeTest::SetUp();
    loadScene("Boot", [this] {
      manager = eng::SceneObject::create("Settings")->addComponent<DeviceSettingsManager>();
    });
  }

  // Belongs to the running runtime, so it is fetched anew on each use and not kept across a
  // restart.
  eng::DeviceInfo& device() { return rt().system<eng::PlatformSystem>().device; }
  // The battery is a fraction from 0 to 1, or -1 when unknown, while the profile's battery
  // thresholds are in percent: 0.15 is compared with 20 as 15.
  void setDevice(const std::string& os, int mem, int gmem, float battery) {
    device().operatingSystem = os;
    device().systemMemorySize = mem;
    device().graphicsMemorySize = gmem;
    device().batteryLevel = battery;
  }

  // Belongs to the loaded scene. After a restart it must be assigned again before use.
  DeviceSettingsManager* manager = nullptr;
};

// One Android_10 entry (low memory -> low-end, low graphics -> limit, low battery -> low-end and
// limit) and one Any entry whose memory threshold is higher.
const std::string kAndroidProfile = std::string(R"({
  "platform": "Android",
  "androidSettings": [
    {"os": "Android_10", "threshold_BatteryLevel": 20,
     "deviceHardware": {"threshold_SystemMemory": 2048, "onLowMemorySettings": {"lowEndDevice": true},
                        "threshold_GraphicsMemory": 512, "onlowGraphicsMemorySettings": {"limitAds": true},
                        "onLowBatterySettings": {"lowEndDevice": true, "limitAds": true}}},
    {"os": "Any", "threshold_BatteryLevel": 5,
     "deviceHardware": {"threshold_SystemMemory": 3072, "onLowMemorySettings": {"limitAds": true},
                        "threshold_GraphicsMemory": 256}}
  ],)") + kControls + "}";

// The check has two passes: entries for the device's version first, then the Any entries, but only
// if the first pass found nothing low. A version 10 device with 1536 of memory is under 2048 and
// stops there, although the Any limit of 3072 would fire too. With 2500 it passes the first limit,
// and the second pass reports it under Any.
TEST_F(DeviceSettingsTest, AndroidCheckMatchesVersionsThenFallsBackToAnyEntries) {
  struct Case {
    const char* what;
    const char* os;
    int mem, gmem;
    float battery;
    // Expected reports in test order: memory, graphics, battery. A version entry is labelled with
    // the device's version text, an Any entry with "Any".
    std::vector<std::string> labels;
    bool lowEnd, limit;
    std::array<bool, 8> switches;
    // The entry left as current after the check. When no label is expected it only selects whose
    // log lines must be absent.
    AndroidOS current;
  };
  // Graphics memory equal to the threshold counts as low here (512 against 512). An unknown
  // battery of -1 falls below every percentage and so counts as low too. When several tests fire,
  // the flags of the last one replace those before it: memory sets low-end, then graphics sets
  // limit alone, which leaves low-end false. When both flags are set, as for the battery, the
  // limit switches are the ones applied.
  const Case cases[] = {
      {"matched, low memory",
       "Android OS 10 / API-29",
       1536,
       1024,
       0.8f,
       {"LOW_RAM_OS_Android OS 10_RAM_1536"},
       true,
       false,
       kLowEndSet,
       AndroidOS::Android_10},
      {"not matched: only Any is tested",
       "Android OS 11 / API-30",
       1536,
       1024,
       0.8f,
       {"LOW_RAM_OS_Any_RAM_1536"},
       false,
       true,
       kLimitSet,
       AndroidOS::Any},
      {"matched without a low condition: Any is tested too",
       "Android OS 10 / API-29",
       2500,
       1024,
       0.8f,
       {"LOW_RAM_OS_Any_RAM_2500"},
       false,
       true,
       kLimitSet,
       AndroidOS::Any},
      {"low graphics memory, at the threshold",
       "Android OS 10",
       4096,
       512,
       0.8f,
       {"LOW_GRAPHICS_OS_Android OS 10_GRAPHICS_MEMORY_512"},
       false,
       true,
       kLimitSet,
       AndroidOS::Android_10},
      {"battery 0.15 under 20 %",
       "Android OS 10",
       4096,
       1024,
       0.15f,
       {"LOW_BATTERY_OS_Android OS 10_BATTERY_0.15"},
       true,
       true,
       kLimitSet,
       AndroidOS::Android_10},
      {"battery the device cannot tell",
       "Android OS 10",
       4096,
       1024,
       -1.0f,
       {"LOW_BATTERY_OS_Android OS 10_BATTERY_-1"},
       true,
       true,
       kLimitSet,
       AndroidOS::Android_10},
      {"the later test overrides the flags",
       "Android OS 10",
       1024,
       256,
       0.9f,
       {"LOW_RAM_OS_Android OS 10_RAM_1024", "LOW_GRAPHICS_OS_Android OS 10_GRAPHICS_MEMORY_256"},
       false,
       true,
       kLimitSet,
       AndroidOS::Android_10},
      {"nothing low anywhere", "Android OS 10", 4096, 1024, 0.9f, {}, false, false, kAllOn, AndroidOS::Any},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts flags and switches back to their start values. Without it the last row, which applies
    // nothing, would still show the switches turned off by the row before it.
    restart();
    loadScene("Boot", [this] {
      manager = eng::SceneObject::create("Settings")->addComponent<DeviceSettingsManager>();
    });
    setDevice(c.os, c.mem, c.gmem, c.battery);
    // Drops lines logged during setup, so the contains checks below see only this profile's
    // output.
    log.clear();
    ASSERT_TRUE(manager->GetJson(kAndroidProfile));
    EXPECT_THAT(manager->reportedLabels(), ElementsAreArray(c.labels));
    EXPECT_EQ(AdConstants::isLowEndDevice, c.lowEnd);
    EXPECT_EQ(AdConstants::limitAds, c.limit);
    EXPECT_EQ(switches(), c.switches);
    // The version line depends on the match alone: it is written even when nothing turns out to be
    // low.
    EXPECT_EQ(log.contains("========== Android OS 10 Detected ============="),
              std::string(c.os).starts_with("Android OS 10"));
    // Each test that fired wrote its line under the entry's label.
    const std::string label = c.current == AndroidOS::Any ? "Any" : "Android OS 10";
    // Checks absence as well as presence: a kind without an expected label must not have logged
    // its line.
    for (const auto& [kind, prefix] :
         {std::pair{"Ram", "LOW_RAM"}, {"Graphics", "LOW_GRAPHICS"}, {"Battery", "LOW_BATTERY"}}) {
      const bool fired = std::any_of(c.labels.begin(), c.labels.end(),
                                     [prefix](const std::string& l) { return l.starts_with(prefix); });
      EXPECT_EQ(log.contains("========== " + label + " Has low " + kind + " than threshold ============="),
                fired)
          << kind;
    }
    if (!c.labels.empty()) {
      ASSERT_TRUE(manager->currentAndroidDevice);
      EXPECT_EQ(manager->currentAndroidDevice->os, c.current);
    }
  }
}

// On Android a value equal to the threshold was low; here only a smaller one is. The Any entry is
// also tested together with the version entries and does not wait for them to find nothing.
TEST_F(DeviceSettingsTest, IosComparesMemoryStrictlyAndMatchesAnyInTheFirstPass) {
  const std::string profile = std::string(R"({
    "platform": "Ios",
    "iosSettings": [
      {"os": "IOS_14", "threshold_BatteryLevel": 10,
       "deviceHardware": {"threshold_SystemMemory": 2048, "onLowMemorySettings": {"lowEndDevice": true},
                          "threshold_GraphicsMemory": 512, "onlowGraphicsMemorySettings": {"lowEndDevice": true}}},
      {"os": "Any", "threshold_BatteryLevel": 10,
       "deviceHardware": {"threshold_SystemMemory": 1024, "onLowMemorySettings": {"limitAds": true},
                          "threshold_GraphicsMemory": 128}}
    ],)") + kControls + "}";

  // Exactly at both thresholds: not low on iOS.
  setDevice("iPhone OS 14.4", 2048, 512, 0.5f);
  ASSERT_TRUE(manager->GetJson(profile));
  // The Any entry was tested as well and stayed silent: 2048 is above 1024, 512 above 128 and 50 %
  // above 10 %.
  EXPECT_THAT(manager->reportedLabels(), IsEmpty());
  EXPECT_FALSE(AdConstants::isLowEndDevice);
  // Version 14.4 belongs to the IOS_14 entry, so the minor number plays no part in this match.
  EXPECT_TRUE(log.contains("========== iPhone OS 14 Detected ============="));

  // An iOS 15 device: no version entry, but the Any entry matches in the first pass.
  setDevice("iPhone OS 15.1", 1000, 1024, 0.5f);
  log.clear();
  ASSERT_TRUE(manager->GetJson(profile));
  // 1000 is below the Any limit of 1024, while graphics memory and battery are well above theirs,
  // so a single label appears.
  EXPECT_THAT(manager->reportedLabels(), ElementsAre("LOW_RAM_OS_Any_RAM_1000"));
  EXPECT_TRUE(log.contains("========== Any Detected ============="));
  EXPECT_FALSE(log.contains("iPhone OS 14 Detected"));
  EXPECT_TRUE(AdConstants::limitAds);
  EXPECT_EQ(switches(), kLimitSet);
  ASSERT_TRUE(manager->currentIosDevice);
  EXPECT_EQ(manager->currentIosDevice->os, IOSOS::Any);
  EXPECT_FALSE(manager->currentAndroidDevice);
}

TEST_F(DeviceSettingsTest, LimitSwitchesWinOverLowEndOnesAndNoFlagLeavesTheSwitchesAlone) {
  // The profile lists no devices, only the three switch sets that the calls below choose from.
  ASSERT_TRUE(manager->GetJsonText(std::string(R"({"platform": "Android",)") + kControls + "}"));
  EXPECT_EQ(switches(), kAllOn) << "reading alone applies nothing";

  manager->SetAdsControl({.lowEndDevice = true, .limitAds = false});
  EXPECT_TRUE(AdConstants::isLowEndDevice);
  EXPECT_EQ(switches(), kLowEndSet);

  manager->SetAdsControl({.lowEndDevice = true, .limitAds = true});
  // The adaptive banner and the rewarded ad, off after the previous call, are on again: applying a
  // set assigns all eight switches and does not merely turn some off.
  EXPECT_EQ(switches(), kLimitSet);

  // Without flags no set is chosen. The flags themselves are cleared, but nothing brings the
  // switches back.
  manager->SetAdsControl({});
  EXPECT_FALSE(AdConstants::isLowEndDevice);
  EXPECT_FALSE(AdConstants::limitAds);
  EXPECT_EQ(switches(), kLimitSet) << "switches turned off earlier stay off";
}

TEST_F(DeviceSettingsTest, LowMemoryWarningAppliesItsSwitchesAndReportsTheMatchedVersion) {
  setDevice("Android OS 10 / API-29", 1536, 1024, 0.8f);
  ASSERT_TRUE(manager->GetJson(kAndroidProfile));
  // Needs a profile read beforehand, as the switches come from its lowMemorySettings. They replace
  // the low-end set from the check, so the interstitial goes from off to on and the banner from on
  // to off.
  manager->ApplyLowMemorySettings();
  EXPECT_EQ(switches(), kLowMemorySet);
  EXPECT_TRUE(AdConstants::isLowEndDevice) << "the flags are left as the check set them";
  // This label carries the version's name from the profile, Android_10, where the check's labels
  // carry "Android OS 10". It is added after the check's own label, hence back().
  EXPECT_EQ(manager->reportedLabels().back(), "LOW_MEMORY_OS_Android_10");
}

TEST_F(DeviceSettingsTest, BadProfilesAreLoggedAndApplyNothing) {
  setDevice("Android OS 10", 512, 128, 0.05f);  // low everywhere: anything applied would show
  struct Case {
    std::string text;
    const char* logged;
  };
  // Arrays nested 100000 deep must come back as an ordinary refusal and not exhaust the stack of a
  // recursive reader.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The second text is well-formed JSON with a string of 1048576 spaces and is refused all the
  // same. A value of the wrong type, such as "lots" for a memory threshold, drops the whole
  // profile, unlike an unknown version name, which costs only its own entry.
  const Case cases[] = {
      {R"({"platform": "Android", "androidSettings": )" + deep + "}", "not a JSON object"},
      {R"({"platform": "Android", "x": ")" + std::string(1 << 20, ' ') + "\"}", "not a JSON object"},
      {"{\"platform\": \"Android\", ", "not a JSON object"},
      {"", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {R"({"platform": "Windows", "androidSettings": [{"os": "Any"}]})", "\"Windows\" names no platform"},
      {R"({"androidSettings": [{"os": "Any"}]})", "\"platform\" is missing"},
      {R"({"platform": "Android", "androidSettings": [{"os": "Any",
          "deviceHardware": {"threshold_SystemMemory": "lots"}}]})",
       "no profile applied"},
      {R"({"platform": "Android", "androidSettings": {"os": "Any"}})", "\"androidSettings\" is not an array"},
  };
  for (const Case& c : cases) {
    // Two of the texts are very long, so the trace shows just the start.
    SCOPED_TRACE(c.text.substr(0, 80));
    log.clear();
    // There is no restart between these cases, so anything a bad profile applied would also show
    // up in the cases after it.
    EXPECT_FALSE(manager->GetJson(c.text));
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_THAT(manager->reportedLabels(), IsEmpty());
    EXPECT_FALSE(AdConstants::isLowEndDevice);
    EXPECT_EQ(switches(), kAllOn);
    // A refused profile is not stored in part either: the settings still equal a fresh object.
    EXPECT_EQ(manager->deviceSettings, DeviceSettings{});
  }

  // An entry whose version is no name is skipped, not read as some other version (an Any entry
  // here, tested last, would override the flags); the rest of the profile counts.
  setDevice("Android OS 11", 512, 128, 0.05f);
  log.clear();
  ASSERT_TRUE(manager->GetJson(std::string(R"({"platform": "Android", "androidSettings": [
      {"os": "Any", "deviceHardware": {"onLowMemorySettings": {"lowEndDevice": true},
          "onlowGraphicsMemorySettings": {"lowEndDevice": true}, "onLowBatterySettings": {"lowEndDevice": true}}},
      {"os": "Android_13", "deviceHardware": {"onLowMemorySettings": {"limitAds": true},
          "onlowGraphicsMemorySettings": {"limitAds": true}, "onLowBatterySettings": {"limitAds": true}}}],)") +
                               kControls + "}"));
  // The index is the position in the JSON array, counted before entries are dropped, so the log
  // says 1 although a single entry is kept.
  EXPECT_TRUE(log.contains("androidSettings[1] skipped, its \"os\" \"Android_13\" names no version"));
  ASSERT_EQ(manager->deviceSettings.androidSettings.size(), 1u);
  EXPECT_TRUE(AdConstants::isLowEndDevice);
  EXPECT_FALSE(AdConstants::limitAds);
  EXPECT_EQ(switches(), kLowEndSet);
}

TEST_F(DeviceSettingsTest, OutOfRangeThresholdsAreLoggedAndKeepTheirDefaults) {
  struct Case {
    const char* hardware;  // the entry's "deviceHardware" members
    const char* battery;   // the entry's threshold_BatteryLevel
  };
  // Covers numbers too large for an int, a negative memory size, one beyond 64 bits and, for the
  // battery, -2147483649, one below the smallest 32-bit int.
  const Case cases[] = {
      {R"("threshold_SystemMemory": 1e30)", "20"},
      {R"("threshold_SystemMemory": -1)", "20"},
      {R"("threshold_GraphicsMemory": 99999999999999999999)", "20"},
      {R"("threshold_GraphicsMemory": -1e300)", "20"},
      {"", "1e30"},
      {"", "-2147483649"},
  };
  // Taken from the type itself, so the memory checks follow along if the defaults change.
  const DeviceHardwareSettings defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hardware) + " / " + c.battery);
    log.clear();
    const std::string profile = std::string(R"({"platform": "Android", "androidSettings": [{"os": "Any",
        "threshold_BatteryLevel": )") +
                                c.battery + R"(, "deviceHardware": {)" + c.hardware + "}}]}";
    // A number out of range costs only that member: reading still succeeds, unlike with text in
    // place of a number.
    ASSERT_TRUE(manager->GetJsonText(profile));
    EXPECT_TRUE(log.contains("is out of range"));
    ASSERT_EQ(manager->deviceSettings.androidSettings.size(), 1u);
    const DeviceHardwareSettings& read = manager->deviceSettings.androidSettings[0].deviceHardware;
    EXPECT_EQ(read.threshold_SystemMemory, defaults.threshold_SystemMemory);
    EXPECT_EQ(read.threshold_GraphicsMemory, defaults.threshold_GraphicsMemory);
    // The battery threshold stands beside "os" in the JSON but is stored with the hardware
    // settings. In the first four cases 20 is the value given; in the last two it is the default
    // that was kept.
    EXPECT_EQ(read.threshold_BatteryLevel, 20);
  }
}

TEST_F(DeviceSettingsTest, SavedJsonReadsBackToTheSameProfile) {
  DeviceSettings s;
  s.platform = DeviceType::Ios;
  AndroidDevice a;
  a.os = AndroidOS::Android_8_1;
  // Neighbouring fields get different values, so a member that was lost or swapped on the way
  // would break the comparison below.
  a.deviceHardware = {.threshold_SystemMemory = 1500,
                      .onLowMemorySettings = {true, false},
                      .threshold_GraphicsMemory = 300,
                      .onlowGraphicsMemorySettings = {false, true},
                      .threshold_BatteryLevel = 35,
                      .onLowBatterySettings = {true, true}};
  // An untouched default entry follows the filled one, so defaults and the order of entries have
  // to survive too.
  s.androidSettings = {a, AndroidDevice{}};
  IOSDevice i;
  i.os = IOSOS::IOS_12;
  // Zero is a real value here and must not be read back as the default of 20.
  i.deviceHardware.threshold_BatteryLevel = 0;
  s.iosSettings = {i};
  s.lowEndDeviceSettings = AdsControl{.banner = true, .RewardedAd = true};
  s.lowMemorySettings = AdsControl{.interstitialAd = true, .appOpenAd = true};

  const std::string text = manager->SaveJson(s);
  EXPECT_TRUE(log.contains("Json String: " + text + "\n ============= Json Ends here =============="));
  ASSERT_TRUE(manager->GetJsonText(text));
  EXPECT_EQ(manager->deviceSettings, s);
  // The line names the first Android entry even though this profile's platform is iOS.
  EXPECT_TRUE(log.contains("Device settings are: Android_8_1"));
  EXPECT_THAT(manager->reportedLabels(), IsEmpty());
  // GetJsonText was used, so the profile is compared without any of its settings reaching the
  // switches.
  EXPECT_EQ(switches(), kAllOn);
}

TEST_F(DeviceSettingsTest, ContentProfileSortsTheSampleDevices) {
  const std::string profile = readFile(kRepo / "content/config/device_profile.json");
  ASSERT_FALSE(profile.empty());
  struct Case {
    const char* file;
    bool lowEnd, limit;
    std::vector<std::string> labels;
  };
  // The first device is low on both memory and graphics, so its two labels come in test order and
  // the flags are those left by the second test. An empty list means that every threshold was
  // passed and both flags stayed clear.
  const Case cases[] = {
      {"low_ram_android8.json",
       true,
       false,
       {"LOW_RAM_OS_Android OS 8.1_RAM_972", "LOW_GRAPHICS_OS_Android OS 8.1_GRAPHICS_MEMORY_256"}},
      {"midrange_android10.json", false, false, {}},
      {"low_battery.json", false, true, {"LOW_BATTERY_OS_Android OS 11_BATTERY_0.08"}},
      {"iphone_os14.json", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    restart();
    // Read after the restart, because the values go into the new runtime's device. The result is
    // asserted, so a missing file is not mistaken for a device with default values.
    ASSERT_TRUE(eng::readDeviceFile(kRepo / "content/devices" / c.file, device()));
    eng::SceneObject* made = eng::instantiate(eng::Resources::loadPrefab("RemoteDeviceSettings"));
    ASSERT_TRUE(made);
    // The manager made in SetUp went away with the old runtime, so this test works only with the
    // prefab's component.
    DeviceSettingsManager* fromPrefab = made->getComponent<DeviceSettingsManager>();
    ASSERT_TRUE(fromPrefab);
    ASSERT_TRUE(fromPrefab->GetJson(profile));
    EXPECT_EQ(AdConstants::isLowEndDevice, c.lowEnd);
    EXPECT_EQ(AdConstants::limitAds, c.limit);
    EXPECT_THAT(fromPrefab->reportedLabels(), ElementsAreArray(c.labels));
    if (c.lowEnd) EXPECT_FALSE(AdConstants::showInterstitialAd);
  }
}

}  // namespace
}  // namespace gb
