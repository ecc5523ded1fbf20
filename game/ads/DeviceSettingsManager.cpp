/*
 * Reads a JSON device profile, compares its entries with the running device and sets the ad
 * switches in AdConstants accordingly. GetJson is the full path: read() replaces deviceSettings,
 * then CheckDevice picks the entries for the system version and testEntry checks memory, graphics
 * memory and battery. Each test that fires goes through SetAdsControl, which writes the shared
 * flags and may apply a block of switches, so the order of entries and tests decides the final
 * state. SaveJson writes the same format back, and ApplyLowMemorySettings applies its own block
 * outside these tests.
 */
#include "game/ads/DeviceSettingsManager.h"

#include <charconv>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "game/ads/AdConstants.h"
#include "game/analytics/TessikAnalysisManager.h"

namespace gb {

namespace {

using Json = nlohmann::ordered_json;

// Ties an enum value to its text in the profile. Reading and writing use the same tables, so what
// SaveJson writes for a listed value is found again by read().
template <class E>
struct Named {
  E value;
  const char* name;
};

constexpr Named<DeviceType> kDeviceTypes[] = {{DeviceType::Android, "Android"}, {DeviceType::Ios, "Ios"}};

// These names are part of the profile format: after a change here, entries that use the old name
// are skipped. They differ from the system's own version strings, which GetAndroidOSName gives.
constexpr Named<AndroidOS> kAndroidVersions[] = {
    {AndroidOS::Any, "Any"},
    {AndroidOS::Android_5_0, "Android_5_0"},
    {AndroidOS::Android_5_1, "Android_5_1"},
    {AndroidOS::Android_6_0, "Android_6_0"},
    {AndroidOS::Android_7_0, "Android_7_0"},
    {AndroidOS::Android_7_1, "Android_7_1"},
    {AndroidOS::Android_8_0, "Android_8_0"},
    {AndroidOS::Android_8_1, "Android_8_1"},
    {AndroidOS::Android_9_0, "Android_9_0"},
    {AndroidOS::Android_10, "Android_10"},
    {AndroidOS::Android_11, "Android_11"},
    {AndroidOS::Android_12, "Android_12"},
};

constexpr Named<IOSOS> kIosVersions[] = {
    {IOSOS::Any, "Any"},       {IOSOS::IOS_11, "IOS_11"}, {IOSOS::IOS_12, "IOS_12"},
    {IOSOS::IOS_13, "IOS_13"}, {IOSOS::IOS_14, "IOS_14"}, {IOSOS::IOS_15, "IOS_15"},
};

// Gives "" for a value the table does not list. No table holds an empty name, so an entry written
// that way is skipped when it is read back.
template <class E, size_t N>
const char* nameIn(const Named<E> (&table)[N], E value) {
  for (const auto& entry : table)
    if (entry.value == value) return entry.name;
  return "";
}

// The match is exact, including case. On failure out keeps its old value, so callers must check
// the result.
template <class E, size_t N>
bool valueIn(const Named<E> (&table)[N], const std::string& name, E& out) {
  for (const auto& entry : table)
    if (name == entry.name) {
      out = entry.value;
      return true;
    }
  return false;
}

// A float as its shortest text ("0.15", "-1").
std::string floatText(float value) {
  // Large enough for the shortest form of a float, which needs about 15 characters at most, as in
  // "-1.1754944e-38".
  char buffer[32];
  auto [end, ec] = std::to_chars(std::begin(buffer), std::end(buffer), value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

void log(const std::string& line) { eng::Log::write(line); }

// A profile is a few dozen entries a few levels deep.
constexpr eng::JsonLimits kProfileLimits{std::size_t{256} * 1024, 16};

// ---- reading: members left out keep their defaults; a member of the wrong type throws.

template <class T>
T member(const Json& object, const char* name, T fallback) {
  auto it = object.find(name);
  // Only a missing key gives the fallback. A key that is present with null counts as a wrong type,
  // and get throws for a flag or a number.
  return it == object.end() ? fallback : it->template get<T>();
}

// Bounds of the thresholds: memory in MB up to 16 TB; the battery in percent, where anything
// below -100 or above 100 already means "never" or "always".
constexpr int kMaxMemoryMb = 1 << 24;
constexpr int kBatteryPercentBound = 1000;

// A whole-number member within [lo, hi]; one out of range is logged and the fallback kept. A
// value that is no number at all throws, as for any member of the wrong type.
int boundedMember(const Json& object, const char* name, int fallback, int lo, int hi,
                  const std::string& where) {
  auto it = object.find(name);
  if (it == object.end()) return fallback;
  if (!it->is_number()) return it->template get<int>();
  // Compared as a double because converting a double outside the range of int is undefined; a
  // value such as 1e300 must be rejected before the cast below.
  const double value = it->template get<double>();
  // Written as a negated range test so that a value that compares false with everything is
  // rejected too. A battery threshold of 5000 lies outside -1000 to 1000, so it is logged and 20
  // is kept.
  if (!(value >= lo && value <= hi)) {
    log("Device profile: " + where + " \"" + name + "\" " + it->dump() + " is out of range (" +
        std::to_string(lo) + " to " + std::to_string(hi) + "); keeping " + std::to_string(fallback));
    return fallback;
  }
  // The cast drops a fraction: 20.9 becomes 20.
  return static_cast<int>(value);
}

// Null means the key is absent, which callers treat as "use the defaults"; a value of another
// type, JSON null included, throws and so rejects the whole profile. The pointer refers into the
// parsed document and is valid only while that lives.
const Json* objectMember(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) return nullptr;
  if (!it->is_object()) throw std::runtime_error(std::string("\"") + name + "\" is not an object");
  return &*it;
}

// Follows the same rules as objectMember, for arrays.
const Json* arrayMember(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) return nullptr;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + name + "\" is not an array");
  return &*it;
}

DeviceLowMemorySettings readLowSettings(const Json& parent, const char* name) {
  DeviceLowMemorySettings m;
  if (const Json* j = objectMember(parent, name)) {
    m.lowEndDevice = member(*j, "lowEndDevice", m.lowEndDevice);
    m.limitAds = member(*j, "limitAds", m.limitAds);
  }
  return m;
}

DeviceHardwareSettings readHardware(const Json& entry, const std::string& where) {
  DeviceHardwareSettings h;
  // An entry without this block keeps the default memory thresholds and flags, but its battery
  // threshold is still read below.
  if (const Json* j = objectMember(entry, "deviceHardware")) {
    const std::string inner = where + ".deviceHardware";
    h.threshold_SystemMemory =
        boundedMember(*j, "threshold_SystemMemory", h.threshold_SystemMemory, 0, kMaxMemoryMb, inner);
    h.onLowMemorySettings = readLowSettings(*j, "onLowMemorySettings");
    h.threshold_GraphicsMemory =
        boundedMember(*j, "threshold_GraphicsMemory", h.threshold_GraphicsMemory, 0, kMaxMemoryMb, inner);
    h.onlowGraphicsMemorySettings = readLowSettings(*j, "onlowGraphicsMemorySettings");
    h.onLowBatterySettings = readLowSettings(*j, "onLowBatterySettings");
  }
  // The entry's own battery threshold is the one that counts.
  h.threshold_BatteryLevel =
      boundedMember(entry, "threshold_BatteryLevel", 20, -kBatteryPercentBound, kBatteryPercentBound, where);
  return h;
}

// No value and a block of defaults mean different things. Without the block the ad switches stay
// as they are; with it, even an empty one, all eight are written, and keys left out count with
// their AdsControl defaults.
std::optional<AdsControl> readControl(const Json& doc, const char* name) {
  const Json* j = objectMember(doc, name);
  if (!j) return std::nullopt;
  AdsControl c;
  c.banner = member(*j, "banner", c.banner);
  c.adaptiveBanner = member(*j, "adaptiveBanner", c.adaptiveBanner);
  c.native = member(*j, "native", c.native);
  c.staticAd = member(*j, "staticAd", c.staticAd);
  c.interstitialAd = member(*j, "interstitialAd", c.interstitialAd);
  c.RewardedAd = member(*j, "RewardedAd", c.RewardedAd);
  c.RewardedInterstitialAd = member(*j, "RewardedInterstitialAd", c.RewardedInterstitialAd);
  c.appOpenAd = member(*j, "appOpenAd", c.appOpenAd);
  return c;
}

// The entries of one array; an entry whose "os" names no version of the table is skipped.
template <class Device, class E, size_t N>
std::vector<Device> readEntries(const Json& doc, const char* arrayName, const Named<E> (&versions)[N]) {
  std::vector<Device> out;
  const Json* entries = arrayMember(doc, arrayName);
  if (!entries) return out;
  for (size_t i = 0; i < entries->size(); ++i) {
    const Json& entry = (*entries)[i];
    // The index is the place in the JSON array, skipped entries included, so a logged
    // "androidSettings[2]" is the third entry of the text.
    const std::string where = std::string(arrayName) + "[" + std::to_string(i) + "]";
    // A non-object entry rejects the whole profile, while an unknown version below costs only that
    // entry, so a profile may name versions this table does not list.
    if (!entry.is_object()) throw std::runtime_error(where + " is not an object");
    auto os = entry.find("os");
    Device device;
    // The order of the tests matters: get may run only once the value is known to be a string, and
    // valueIn stores the version in device.os as it succeeds.
    if (os == entry.end() || !os->is_string() || !valueIn(versions, os->get<std::string>(), device.os)) {
      log("Device profile: " + where + " skipped, its \"os\" " +
          (os == entry.end() ? "is missing" : os->dump()) + " names no version");
      continue;
    }
    device.deviceHardware = readHardware(entry, where);
    out.push_back(std::move(device));
  }
  return out;
}

// ---- writing

Json writeLowSettings(const DeviceLowMemorySettings& m) {
  // A list of pairs that each start with a string becomes a JSON object. ordered_json keeps the
  // keys in the order given here, so the saved text has a stable layout.
  return Json{{"lowEndDevice", m.lowEndDevice}, {"limitAds", m.limitAds}};
}

Json writeHardware(const DeviceHardwareSettings& h) {
  return Json{{"threshold_SystemMemory", h.threshold_SystemMemory},
              {"onLowMemorySettings", writeLowSettings(h.onLowMemorySettings)},
              {"threshold_GraphicsMemory", h.threshold_GraphicsMemory},
              {"onlowGraphicsMemorySettings", writeLowSettings(h.onlowGraphicsMemorySettings)},
              {"threshold_BatteryLevel", h.threshold_BatteryLevel},
              {"onLowBatterySettings", writeLowSettings(h.onLowBatterySettings)}};
}

template <class Device, class E, size_t N>
Json writeEntries(const std::vector<Device>& devices, const Named<E> (&versions)[N]) {
  // Started as an array so that an empty list is written as [] and not as null, which arrayMember
  // would refuse on reading.
  Json out = Json::array();
  for (const Device& d : devices)
    out.push_back(Json{{"os", nameIn(versions, d.os)},
                       {"deviceHardware", writeHardware(d.deviceHardware)},
                       {"threshold_BatteryLevel", d.deviceHardware.threshold_BatteryLevel}});
  return out;
}

Json writeControl(const AdsControl& c) {
  return Json{{"banner", c.banner},
              {"adaptiveBanner", c.adaptiveBanner},
              {"native", c.native},
              {"staticAd", c.staticAd},
              {"interstitialAd", c.interstitialAd},
              {"RewardedAd", c.RewardedAd},
              {"RewardedInterstitialAd", c.RewardedInterstitialAd},
              {"appOpenAd", c.appOpenAd}};
}

}  // namespace

const char* deviceTypeName(DeviceType value) { return nameIn(kDeviceTypes, value); }
const char* androidOSName(AndroidOS value) { return nameIn(kAndroidVersions, value); }
const char* iosOSName(IOSOS value) { return nameIn(kIosVersions, value); }

// Replaces deviceSettings only when the whole text was accepted. On false the earlier profile
// stays in force.
bool DeviceSettingsManager::read(const std::string& text) {
  Json doc;
  if (!eng::parseJson(text, doc, kProfileLimits) || !doc.is_object()) {
    log("Device profile: the text is not a JSON object; no profile applied");
    return false;
  }
  try {
    // Built apart from deviceSettings, because any of the reads below may throw halfway through.
    DeviceSettings next;
    auto platform = doc.find("platform");
    if (platform == doc.end() || !platform->is_string() ||
        !valueIn(kDeviceTypes, platform->get<std::string>(), next.platform)) {
      log("Device profile: \"platform\" " +
          (platform == doc.end() ? std::string("is missing") : platform->dump()) +
          " names no platform (Android, Ios); no profile applied");
      return false;
    }
    // Both lists are read whatever the platform says; CheckDevice later uses only the one that
    // belongs to it.
    next.androidSettings = readEntries<AndroidDevice>(doc, "androidSettings", kAndroidVersions);
    next.iosSettings = readEntries<IOSDevice>(doc, "iosSettings", kIosVersions);
    next.lowEndDeviceSettings = readControl(doc, "lowEndDeviceSettings");
    next.limitadsettings = readControl(doc, "limitadsettings");
    next.lowMemorySettings = readControl(doc, "lowMemorySettings");
    // Must stay the last step, after everything that can reject the profile.
    deviceSettings = std::move(next);
    return true;
  } catch (const std::exception& e) {
    log(std::string("Device profile: ") + e.what() + "; no profile applied");
    return false;
  }
}

// Loads a profile and acts on it at once. The result tells whether the profile was accepted, not
// whether a threshold was crossed.
bool DeviceSettingsManager::GetJson(const std::string& text) {
  if (!read(text)) return false;
  CheckDevice();
  return true;
}

// Loads a profile without running CheckDevice, so the ad switches do not change. The log line
// names only the first Android entry.
bool DeviceSettingsManager::GetJsonText(const std::string& text) {
  if (!read(text)) return false;
  const auto& android = deviceSettings.androidSettings;
  log(std::string("Device settings are: ") + (android.empty() ? "" : androidOSName(android.front().os)));
  return true;
}

std::string DeviceSettingsManager::SaveJson(const DeviceSettings& settings) const {
  Json doc{{"platform", deviceTypeName(settings.platform)},
           {"androidSettings", writeEntries(settings.androidSettings, kAndroidVersions)},
           {"iosSettings", writeEntries(settings.iosSettings, kIosVersions)}};
  // Unset blocks are left out, so that reading the text back leaves them unset instead of filling
  // them with defaults.
  if (settings.lowEndDeviceSettings)
    doc["lowEndDeviceSettings"] = writeControl(*settings.lowEndDeviceSettings);
  if (settings.limitadsettings) doc["limitadsettings"] = writeControl(*settings.limitadsettings);
  if (settings.lowMemorySettings) doc["lowMemorySettings"] = writeControl(*settings.lowMemorySettings);
  std::string text = doc.dump(2);
  log("Json String: " + text + "\n ============= Json Ends here ==============");
  return text;
}

void DeviceSettingsManager::report(const std::string& label) {
  // Recorded first, so the label is kept even when there is no analytics manager to send it.
  reportedLabels_.push_back(label);
  if (TessikAnalysisManager* analytics = TessikAnalysisManager::Instance->get())
    analytics->sendRemoteConfigDeviceAnalytics(label);
}

// Runs three independent tests and tells whether at least one fired. With strict set, a memory
// size equal to the threshold does not count: at a threshold of 2048, a device with 2048 fires in
// the Android pass but not in the iOS one. Each test that fires overwrites the flags of the one
// before, so battery settings win over graphics, and graphics over system memory.
bool DeviceSettingsManager::testEntry(const std::string& label, const DeviceHardwareSettings& hardware,
                                      bool strict) {
  const int mem = eng::SystemInfo::systemMemorySize();
  const int gmem = eng::SystemInfo::graphicsMemorySize();
  const float bat = eng::SystemInfo::batteryLevel();
  bool fired = false;

  if (strict ? mem < hardware.threshold_SystemMemory : mem <= hardware.threshold_SystemMemory) {
    log("========== " + label + " Has low Ram than threshold =============");
    report("LOW_RAM_OS_" + label + "_RAM_" + std::to_string(mem));
    SetAdsControl(hardware.onLowMemorySettings);
    fired = true;
  }
  if (strict ? gmem < hardware.threshold_GraphicsMemory : gmem <= hardware.threshold_GraphicsMemory) {
    log("========== " + label + " Has low Graphics than threshold =============");
    SetAdsControl(hardware.onlowGraphicsMemorySettings);
    report("LOW_GRAPHICS_OS_" + label + "_GRAPHICS_MEMORY_" + std::to_string(gmem));
    fired = true;
  }
  // A device that cannot tell its battery level reports a negative one, which always counts.
  if (bat <= static_cast<float>(hardware.threshold_BatteryLevel) / 100.0f) {
    log("========== " + label + " Has low Battery than threshold =============");
    report("LOW_BATTERY_OS_" + label + "_BATTERY_" + floatText(bat));
    SetAdsControl(hardware.onLowBatterySettings);
    fired = true;
  }
  return fired;
}

// Tests the entries that name the running system version, and falls back to the "Any" entries when
// none of them fired. The branch follows the platform named in the profile, not the device. More
// than one entry can match; all that do are tested in list order, and later ones overwrite the
// flags of earlier ones.
void DeviceSettingsManager::CheckDevice() {
  const std::string os = eng::SystemInfo::operatingSystem();
  const DeviceSettings& s = deviceSettings;

  if (s.platform == DeviceType::Android && !s.androidSettings.empty()) {
    // Copies: a test's report may run code that reads the profile again.
    const std::vector<AndroidDevice> entries = s.androidSettings;
    bool foundLow = false;
    for (const AndroidDevice& entry : entries) {
      const std::string name = GetAndroidOSName(entry);
      // A substring match, so "Android OS 5.0" also covers a system string with "Android OS
      // 5.0.2". The test for an empty name is needed because find("") succeeds in every string; it
      // keeps the "Any" entries out of this pass.
      if (name.empty() || os.find(name) == std::string::npos) continue;
      log("========== " + name + " Detected =============");
      // Set before the test and whether or not it fires; ApplyLowMemorySettings later reports the
      // version kept here.
      currentAndroidDevice = entry;
      if (testEntry(name, entry.deviceHardware, false)) foundLow = true;
    }
    // A version that was found low has already set the flags, and the general entries must not
    // overwrite them.
    if (foundLow) return;
    for (const AndroidDevice& entry : entries) {
      if (entry.os != AndroidOS::Any) continue;
      currentAndroidDevice = entry;
      testEntry("Any", entry.deviceHardware, false);
    }
  } else if (s.platform == DeviceType::Ios && !s.iosSettings.empty()) {
    const std::vector<IOSDevice> entries = s.iosSettings;
    bool foundLow = false;
    for (const IOSDevice& entry : entries) {
      // Unlike in the Android pass, "Any" entries take part here, in their place in the list,
      // without a look at the system string.
      const bool any = entry.os == IOSOS::Any;
      const std::string name = any ? "Any" : GetIOSOSName(entry);
      if (!any && (name.empty() || os.find(name) == std::string::npos)) continue;
      log("========== " + name + " Detected =============");
      currentIosDevice = entry;
      if (testEntry(name, entry.deviceHardware, true)) foundLow = true;
    }
    if (foundLow) return;
    for (const IOSDevice& entry : entries) {
      if (entry.os != IOSOS::Any) continue;
      currentIosDevice = entry;
      testEntry("Any", entry.deviceHardware, true);
    }
  }
}

// Writes all eight switches, so a block replaces the earlier state completely and does not merge
// with it.
void DeviceSettingsManager::applySwitches(const AdsControl& c) {
  AdConstants::showBannerAd = c.banner;
  AdConstants::showAdaptiveBannerAd = c.adaptiveBanner;
  AdConstants::showNativeBannerAd = c.native;
  AdConstants::showStaticAd = c.staticAd;
  AdConstants::showInterstitialAd = c.interstitialAd;
  AdConstants::showRewardedAd = c.RewardedAd;
  AdConstants::showRewardedInterstitialAd = c.RewardedInterstitialAd;
  AdConstants::showAppOpenAd = c.appOpenAd;
}

void DeviceSettingsManager::SetAdsControl(const DeviceLowMemorySettings& m) {
  // Both flags are written on every call, so settings with false also clear what an earlier test
  // had set. The switches are touched only where a flag is on and its block exists.
  AdConstants::isLowEndDevice = m.lowEndDevice;
  AdConstants::limitAds = m.limitAds;
  if (m.lowEndDevice && deviceSettings.lowEndDeviceSettings)
    applySwitches(*deviceSettings.lowEndDeviceSettings);
  // Applied second, so this block wins when both flags are on: with banner true in the low-end
  // block and false here, showBannerAd ends up false.
  if (AdConstants::limitAds && deviceSettings.limitadsettings) applySwitches(*deviceSettings.limitadsettings);
}

// Needs no threshold and leaves isLowEndDevice and limitAds alone. The label uses the profile's
// name for the version, for example "LOW_MEMORY_OS_Android_10", and is sent only after CheckDevice
// has selected an Android entry.
void DeviceSettingsManager::ApplyLowMemorySettings() {
  if (deviceSettings.lowMemorySettings) applySwitches(*deviceSettings.lowMemorySettings);
  if (currentAndroidDevice) report(std::string("LOW_MEMORY_OS_") + androidOSName(currentAndroidDevice->os));
}

// Gives the text to look for in the system's own version string. A new version needs a case here
// as well as a row in kAndroidVersions; without the case its entries are read but CheckDevice
// passes over them.
std::string DeviceSettingsManager::GetAndroidOSName(const AndroidDevice& device) {
  switch (device.os) {
    case AndroidOS::Android_5_0:
      return "Android OS 5.0";
    case AndroidOS::Android_5_1:
      return "Android OS 5.1";
    case AndroidOS::Android_6_0:
      return "Android OS 6.0";
    case AndroidOS::Android_7_0:
      return "Android OS 7.0";
    case AndroidOS::Android_7_1:
      return "Android OS 7.1";
    case AndroidOS::Android_8_0:
      return "Android OS 8.0";
    case AndroidOS::Android_8_1:
      return "Android OS 8.1";
    case AndroidOS::Android_9_0:
      return "Android OS 9.0";
    case AndroidOS::Android_10:
      return "Android OS 10";
    case AndroidOS::Android_11:
      return "Android OS 11";
    case AndroidOS::Android_12:
      return "Android OS 12";
    // Covers Any, which has no version text; CheckDevice relies on the empty result to leave it
    // for the second pass.
    default:
      return "";
  }
}

// Names only the major version, so "iPhone OS 14" is found in "iPhone OS 14.4" too.
std::string DeviceSettingsManager::GetIOSOSName(const IOSDevice& device) {
  switch (device.os) {
    case IOSOS::IOS_11:
      return "iPhone OS 11";
    case IOSOS::IOS_12:
      return "iPhone OS 12";
    case IOSOS::IOS_13:
      return "iPhone OS 13";
    case IOSOS::IOS_14:
      return "iPhone OS 14";
    case IOSOS::IOS_15:
      return "iPhone OS 15";
    default:
      return "";
  }
}

// Makes the manager available as a prefab: each instance of "RemoteDeviceSettings" gets its own
// DeviceSettingsManager on the root, with no profile loaded by this step.
void registerRemoteDeviceSettingsPrefab(eng::ResourceRegistry& registry) {
  registry.registerPrefab("RemoteDeviceSettings",
                          [](eng::SceneObject& root) { root.addComponent<DeviceSettingsManager>(); });
}

}  // namespace gb
