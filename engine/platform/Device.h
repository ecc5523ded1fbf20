#pragma once
// What the device tells about itself: operating-system text, memory, battery, model and name.
// Every runtime starts with the host's values (read once, when its PlatformSystem is made); a
// device file (JSON) replaces them to simulate a phone. The values then stay as they are for the
// whole run, a simulated app restart included: the device does not change when the app restarts.
//
// Device file: one JSON object; each member present replaces that value, a member left out keeps
// the host's. Members: "operatingSystem" (text), "systemMemorySize" and "graphicsMemorySize"
// (whole MB, > 0), "batteryLevel" (number <= 1; negative: the device cannot tell), "deviceModel",
// "deviceName" (text), "region" (the country the device is set to, an ISO 3166 two-letter code such
// as "DE"; empty, the host's, when unknown); "description" is for the reader and ignored. A file that cannot
// be read, is not such an object or holds a value of the wrong type or range changes nothing and writes one
// log line naming the file and the fault; a member of another name is ignored with a log line.
#include <filesystem>
#include <string>

namespace eng {

class Runtime;

struct DeviceInfo {
  // As a phone writes it: "Android OS 8.1.0 / API-27 (build)", "iPhone OS 14.4"; the host's is
  // "Linux 6.1.0 / x86_64 (kernel release)".
  std::string operatingSystem;
  int systemMemorySize = 0;    // MB
  int graphicsMemorySize = 0;  // MB
  float batteryLevel = -1;     // 0..1; negative when unknown (a desktop without a battery)
  std::string deviceModel;
  std::string deviceName;
  std::string region;  // "DE", "GB", ...; empty when unknown

  // The machine this process runs on: /proc/meminfo, uname, /sys/class/power_supply, the first
  // graphics card's video memory when the kernel reports it (else 1024), the DMI product name and
  // the host name.
  static DeviceInfo fromHost();

  bool operator==(const DeviceInfo&) const = default;
};

// Applies a device file over info (see above). False, with one log line and info unchanged, on a
// bad file.
bool readDeviceFile(const std::filesystem::path& path, DeviceInfo& info);

// Makes the runtime's device the one of the file (the app's --device FILE); call it after the
// runtime exists, before the first frame. False, with one log line and the host's values kept,
// on a bad file.
bool loadDeviceFile(Runtime& runtime, const std::filesystem::path& path);

// The current runtime's device, read as game code reads it.
struct SystemInfo {
  static std::string operatingSystem();
  static int systemMemorySize();
  static int graphicsMemorySize();
  static float batteryLevel();
  static std::string deviceModel();
  static std::string deviceName();
  static std::string region();
};

}  // namespace eng
