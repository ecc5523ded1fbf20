#pragma once
// DeviceSettingsManager: reads the device profile (a JSON text) and decides which ad kinds this
// device gets. The ad manager makes it from the prefab "RemoteDeviceSettings" as a child of its
// own object and hands it the profile once, at ads initialization (GetJson); on the first
// low-memory warning it asks for the profile's low-memory switches (ApplyLowMemorySettings).
//
// Profile text: one JSON object with "platform" ("Android" or "Ios"), "androidSettings" and
// "iosSettings" (arrays of entries {"os", "deviceHardware", "threshold_BatteryLevel"}, in order of
// priority) and the switch sets "lowEndDeviceSettings", "limitadsettings", "lowMemorySettings".
// Member names are exact and case-sensitive; a member left out keeps its default (every switch
// false, memory thresholds 2048 / 512 MB, an entry's battery threshold 20 %); a switch set left
// out is absent and changes nothing where it would be applied.
//
// Bad profiles never stop start-up: a text that is not such an object (or holds a value of the
// wrong type) is logged and applies nothing; a "platform" that names no platform is logged and
// applies nothing; an entry whose "os" names no version is logged and skipped.
//
// Results land in the AdConstants switches and flags; each device label of the check goes to the
// analytics reporter when one exists, and is kept in reportedLabels(). Main thread.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class ResourceRegistry;
}

namespace gb {

enum class DeviceType { Android = 0, Ios = 1 };
enum class AndroidOS {
  Any = 0,
  Android_5_0 = 1,
  Android_5_1 = 2,
  Android_6_0 = 3,
  Android_7_0 = 4,
  Android_7_1 = 5,
  Android_8_0 = 6,
  Android_8_1 = 7,
  Android_9_0 = 8,
  Android_10 = 9,
  Android_11 = 10,
  Android_12 = 11,
};
enum class IOSOS { Any = 0, IOS_11 = 1, IOS_12 = 2, IOS_13 = 3, IOS_14 = 4, IOS_15 = 5 };

// The value names, as the profile writes them ("Ios", "Android_10", "IOS_14"); "" for a value
// outside the enumeration.
const char* deviceTypeName(DeviceType value);
const char* androidOSName(AndroidOS value);
const char* iosOSName(IOSOS value);

struct DeviceLowMemorySettings {
  bool lowEndDevice = false;
  bool limitAds = false;
  bool operator==(const DeviceLowMemorySettings&) const = default;
};

struct DeviceHardwareSettings {
  int threshold_SystemMemory = 2048;  // MB
  DeviceLowMemorySettings onLowMemorySettings;
  int threshold_GraphicsMemory = 512;  // MB
  DeviceLowMemorySettings onlowGraphicsMemorySettings;
  int threshold_BatteryLevel = 0;  // percent
  DeviceLowMemorySettings onLowBatterySettings;
  bool operator==(const DeviceHardwareSettings&) const = default;
};

struct AndroidDevice {
  AndroidOS os = AndroidOS::Any;
  DeviceHardwareSettings deviceHardware;
  bool operator==(const AndroidDevice&) const = default;
};

struct IOSDevice {
  IOSOS os = IOSOS::Any;
  DeviceHardwareSettings deviceHardware;
  bool operator==(const IOSDevice&) const = default;
};

// One value per ad kind, given to AdConstants' show switches in this order: showBannerAd,
// showAdaptiveBannerAd, showNativeBannerAd, showStaticAd, showInterstitialAd, showRewardedAd,
// showRewardedInterstitialAd, showAppOpenAd.
struct AdsControl {
  bool banner = false;
  bool adaptiveBanner = false;
  bool native = false;
  bool staticAd = false;
  bool interstitialAd = false;
  bool RewardedAd = false;
  bool RewardedInterstitialAd = false;
  bool appOpenAd = false;
  bool operator==(const AdsControl&) const = default;
};

struct DeviceSettings {
  DeviceType platform = DeviceType::Android;
  std::vector<AndroidDevice> androidSettings;
  std::vector<IOSDevice> iosSettings;
  std::optional<AdsControl> lowEndDeviceSettings;
  std::optional<AdsControl> limitadsettings;
  std::optional<AdsControl> lowMemorySettings;
  bool operator==(const DeviceSettings&) const = default;
};

class DeviceSettingsManager : public eng::Component {
 public:
  // The profile read last (filled in place by GetJson / GetJsonText).
  DeviceSettings deviceSettings;
  // The entries that matched this device last; none before a check matched one.
  std::optional<AndroidDevice> currentAndroidDevice;
  std::optional<IOSDevice> currentIosDevice;

  // Reads the profile into deviceSettings and runs CheckDevice. False (nothing read, nothing
  // applied) for a bad profile.
  bool GetJson(const std::string& text);
  // Reads the profile into deviceSettings without applying it, then logs "Device settings are: "
  // and the first Android entry's version name. False for a bad profile.
  bool GetJsonText(const std::string& text);
  // The profile's JSON text (the form GetJson reads back to an equal profile); also logged.
  std::string SaveJson(const DeviceSettings& settings) const;

  // Tests this device against deviceSettings: memory, graphics memory and battery of every entry
  // whose version the device's operating-system text names, then, when none of those fired, of
  // every "Any" entry. Each test that fires applies its settings through SetAdsControl.
  void CheckDevice();
  // Sets AdConstants' low-end and limit flags from m; a low-end device gets the low-end switch
  // set, a limited one then the limit set (the limit set wins). Neither flag: switches unchanged.
  void SetAdsControl(const DeviceLowMemorySettings& m);
  // Gives the show switches the low-memory set (flags unchanged) and reports
  // "LOW_MEMORY_OS_<version name>" for the Android entry matched last.
  void ApplyLowMemorySettings();

  // The text a device's operating-system description holds for that version ("Android OS 8.1",
  // "iPhone OS 14"); "" for Any.
  static std::string GetAndroidOSName(const AndroidDevice& device);
  static std::string GetIOSOSName(const IOSDevice& device);

  // Every device label reported in this component's life, oldest first (read-only view for the
  // ad inspector and tests).
  const std::vector<std::string>& reportedLabels() const { return reportedLabels_; }

 private:
  bool read(const std::string& text);
  // One entry's three tests; true when any fired.
  bool testEntry(const std::string& label, const DeviceHardwareSettings& hardware, bool strict);
  void report(const std::string& label);
  static void applySwitches(const AdsControl& control);

  std::vector<std::string> reportedLabels_;
};

// Registers the prefab "RemoteDeviceSettings": one object carrying a DeviceSettingsManager.
void registerRemoteDeviceSettingsPrefab(eng::ResourceRegistry& registry);

}  // namespace gb
