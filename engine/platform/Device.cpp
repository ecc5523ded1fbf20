/*
 * Collects the device values from the Linux host and lets a JSON file replace them. Each host
 * probe turns a missing or unreadable source into a fallback value, so fromHost fills the
 * structure without reporting errors. readDeviceFile works on a copy and hands it over only once
 * the whole file has passed, and loadDeviceFile applies that to the device stored in a runtime's
 * PlatformSystem. The SystemInfo getters read that same stored device through the current runtime,
 * so one must exist before they are called.
 */
#include "engine/platform/Device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kDefaultGraphicsMemoryMb = 1024;
// A device file is a handful of members.
constexpr JsonLimits kDeviceFileLimits{std::size_t{64} * 1024, 8};

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Blank text has to leave here: substr throws when asked to start at npos. Past this point a
  // non-blank character exists, so the second search must succeed.
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// The first line of a small text file (sysfs, procfs), trimmed; nullopt when it cannot be read.
std::optional<std::string> readLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  // An empty file fails in getline and gives nullopt, while a file with a blank first line gives
  // an empty string; callers that care must handle both.
  if (!in || !std::getline(in, line)) return std::nullopt;
  return trim(line);
}

int hostSystemMemoryMb() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long kb = 0;
  std::string unit;
  // Reads name, number and unit as a triple and stops at the total. The kernel gives kB, so
  // 16384000 becomes 16000 MB; the result is 0 when the file cannot be read.
  while (in >> key >> kb >> unit)
    if (key == "MemTotal:") return static_cast<int>(kb / 1024);
  return 0;
}

std::string hostOperatingSystem() {
  utsname u{};
  if (::uname(&u) != 0) return "Linux";
  const std::string release = u.release;
  // The version is the release's leading "digits and dots" ("6.1.0" of "6.1.0-18-amd64").
  std::size_t n = 0;
  // The cast matters because isdigit is undefined for a negative char.
  while (n < release.size() && (std::isdigit(static_cast<unsigned char>(release[n])) || release[n] == '.'))
    ++n;
  // The scan also accepts a dot that ends the run, so "6.1.-rc1" yields "6.1." here and "6.1"
  // after the loop below.
  std::string version = release.substr(0, n);
  while (!version.empty() && version.back() == '.') version.pop_back();
  // A release that does not begin with a digit leaves nothing, and then the whole text stands in
  // for the version.
  if (version.empty()) version = release;
  return std::string(u.sysname) + " " + version + " / " + u.machine + " (" + release + ")";
}

// The first battery's charge; negative without one.
float hostBatteryLevel() {
  std::error_code ec;
  // With the error code passed, a missing directory gives an empty range instead of an exception,
  // and the result is -1.
  for (const auto& entry : fs::directory_iterator("/sys/class/power_supply", ec)) {
    if (readLine(entry.path() / "type").value_or("") != "Battery") continue;
    // A supply without a "present" entry counts as present; only an explicit 0 rules it out.
    if (readLine(entry.path() / "present").value_or("1") == "0") continue;
    const auto capacity = readLine(entry.path() / "capacity");
    if (!capacity) continue;
    try {
      // A charge of 87 returns 0.87. Text that does not parse, or a number outside 0 to 100, moves
      // on to the next supply instead of ending the search.
      const int percent = std::stoi(*capacity);
      if (percent >= 0 && percent <= 100) return static_cast<float>(percent) / 100.0f;
    } catch (const std::exception&) {
    }
  }
  return -1;
}

int hostGraphicsMemoryMb() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/sys/class/drm", ec)) {
    const auto vram = readLine(entry.path() / "device" / "mem_info_vram_total");
    if (!vram) continue;
    try {
      // The count is in bytes, so 8589934592 gives 8192 MB. Cards without the entry, or with an
      // unusable number in it, are passed over, and the default applies when none is left.
      const long long bytes = std::stoll(*vram);
      if (bytes > 0) return static_cast<int>(bytes / (1024LL * 1024));
    } catch (const std::exception&) {
    }
  }
  return kDefaultGraphicsMemoryMb;
}

std::string hostDeviceModel() {
  std::string model = readLine("/sys/class/dmi/id/product_name").value_or("");
  return model.empty() ? "Linux PC" : model;
}

std::string hostDeviceName() {
  char name[256] = {};
  // The buffer starts zeroed and its last byte is withheld from the call, so the name is
  // terminated even if it was cut short.
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

// Reads one member into out; an error text when it is there with the wrong type or range.
std::optional<std::string> readText(const json& value, std::string& out) {
  if (!value.is_string()) return "must be a string";
  out = value.get<std::string>();
  return std::nullopt;
}

std::optional<std::string> readMegabytes(const json& value, int& out) {
  if (!value.is_number_integer()) return "must be a whole number of MB";
  // An unsigned value is compared as unsigned first, because one beyond the range of long long
  // would change its value in the signed read. The || below then skips that read for anything too
  // large: 4096 passes, while 0, -5 and 2147483648 are refused.
  const bool tooLarge = value.is_number_unsigned() ? value.get<unsigned long long>() > INT_MAX
                                                   : value.get<long long>() > INT_MAX;
  if (tooLarge || value.get<long long>() <= 0)
    return "must be more than 0 MB, at most " + std::to_string(INT_MAX);
  const auto mb = value.get<long long>();
  out = static_cast<int>(mb);
  return std::nullopt;
}

std::optional<std::string> readBattery(const json& value, float& out) {
  if (!value.is_number()) return "must be a number";
  const double level = value.get<double>();
  if (level > 1.0) return "must be at most 1 (negative: unknown)";
  // Every negative level is stored as -1, so -0.25 and -7 both mean unknown, while 0 remains a
  // known, empty battery.
  out = level < 0 ? -1.0f : static_cast<float>(level);
  return std::nullopt;
}

void reject(const fs::path& path, const std::string& fault) {
  Log::write("Device file " + path.string() + ": " + fault + "; the device information is unchanged");
}

// Looks the runtime up on each call, so the getters follow whichever runtime is current.
PlatformSystem& platform() { return Runtime::current().system<PlatformSystem>(); }

}  // namespace

DeviceInfo DeviceInfo::fromHost() {
  DeviceInfo info;
  info.operatingSystem = hostOperatingSystem();
  info.systemMemorySize = hostSystemMemoryMb();
  info.graphicsMemorySize = hostGraphicsMemoryMb();
  info.batteryLevel = hostBatteryLevel();
  info.deviceModel = hostDeviceModel();
  info.deviceName = hostDeviceName();
  return info;
}

bool readDeviceFile(const fs::path& path, DeviceInfo& info) {
  json doc;
  std::string why;
  switch (readJsonFile(path, doc, why, kDeviceFileLimits)) {
    case JsonFileResult::Ok:
      break;
    case JsonFileResult::Unreadable:
      reject(path, "cannot be read (" + why + ")");
      return false;
    case JsonFileResult::Invalid:
      reject(path, "is not valid JSON");
      return false;
  }
  if (!doc.is_object()) {
    reject(path, "is not a JSON object");
    return false;
  }

  // Members are read into this copy, so a fault in a later member cannot leave info half changed.
  DeviceInfo next = info;
  // Unknown names are held back until every member has passed; a rejected file therefore logs its
  // fault alone.
  std::vector<std::string> unknown;
  for (const auto& [key, value] : doc.items()) {
    std::optional<std::string> fault;
    if (key == "operatingSystem")
      fault = readText(value, next.operatingSystem);
    else if (key == "systemMemorySize")
      fault = readMegabytes(value, next.systemMemorySize);
    else if (key == "graphicsMemorySize")
      fault = readMegabytes(value, next.graphicsMemorySize);
    else if (key == "batteryLevel")
      fault = readBattery(value, next.batteryLevel);
    else if (key == "deviceModel")
      fault = readText(value, next.deviceModel);
    else if (key == "deviceName")
      fault = readText(value, next.deviceName);
    else if (key == "region")
      fault = readText(value, next.region);
    else if (key == "description")
      continue;  // for the reader of the file
    else
      unknown.push_back(key);
    if (fault) {
      reject(path, "\"" + key + "\" " + *fault);
      return false;
    }
  }
  for (const auto& key : unknown)
    Log::write("Device file " + path.string() + ": unknown member \"" + key + "\" ignored");
  info = std::move(next);
  return true;
}

bool loadDeviceFile(Runtime& runtime, const fs::path& path) {
  auto& system = runtime.system<PlatformSystem>();
  // The live device can be passed directly because a failed read leaves it untouched.
  if (!readDeviceFile(path, system.device)) return false;
  Log::write("Device: " + system.device.deviceModel + ", " + system.device.operatingSystem);
  return true;
}

std::string SystemInfo::operatingSystem() { return platform().device.operatingSystem; }
int SystemInfo::systemMemorySize() { return platform().device.systemMemorySize; }
int SystemInfo::graphicsMemorySize() { return platform().device.graphicsMemorySize; }
float SystemInfo::batteryLevel() { return platform().device.batteryLevel; }
std::string SystemInfo::deviceModel() { return platform().device.deviceModel; }
std::string SystemInfo::deviceName() { return platform().device.deviceName; }
std::string SystemInfo::region() { return platform().device.region; }

}  // namespace eng
