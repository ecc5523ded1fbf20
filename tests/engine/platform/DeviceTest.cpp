// Device information: the host's by default, a device file to simulate a phone (the shipped
// ones, partial ones, bad ones), kept across a restart.
#include <gmock/gmock.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::DeviceInfo;
using eng::SystemInfo;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace fs = std::filesystem;

// Checks where device values come from and how game code gets them. A DeviceInfo is filled from
// the host or from a JSON file, the runtime's PlatformSystem holds the one in force, and the
// static SystemInfo getters report it. readDeviceFile fills a DeviceInfo the test owns, while
// loadDeviceFile changes the runtime's. Made-up files go into the fixture's dataDir, and
// complaints are judged by the lines in its log.
const fs::path kDeviceDir = fs::path(GB_SOURCE_DIR) / "content/devices";

class DeviceInfoTest : public gbtest::RuntimeTest {
 protected:
  DeviceInfo& device() { return rt().system<eng::PlatformSystem>().device; }

  fs::path writeFile(const std::string& name, const std::string& text) {
    const fs::path path = dataDir / name;
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before a caller reads it.
    std::ofstream(path) << text;
    return path;
  }

  int linesMentioning(const std::string& text) const {
    int n = 0;
    // The comparison adds 0 or 1, so a line counts once however often it holds the text.
    for (const auto& line : log.lines()) n += line.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(DeviceInfoTest, HostValuesAreThoseOfALinuxMachine) {
  const DeviceInfo host = DeviceInfo::fromHost();
  EXPECT_THAT(host.operatingSystem, StartsWith("Linux "));
  EXPECT_THAT(host.operatingSystem, HasSubstr(" / "));
  EXPECT_GT(host.systemMemorySize, 64);
  EXPECT_GT(host.graphicsMemorySize, 0);
  // No lower bound is checked, because a negative level is allowed and means unknown.
  EXPECT_LE(host.batteryLevel, 1.0f);
  EXPECT_FALSE(host.deviceModel.empty());
  EXPECT_FALSE(host.deviceName.empty());

  EXPECT_EQ(device(), host) << "a runtime starts with the host's device";
  EXPECT_EQ(SystemInfo::operatingSystem(), host.operatingSystem);
  EXPECT_EQ(SystemInfo::systemMemorySize(), host.systemMemorySize);
  EXPECT_EQ(SystemInfo::graphicsMemorySize(), host.graphicsMemorySize);
  EXPECT_EQ(SystemInfo::batteryLevel(), host.batteryLevel);
  EXPECT_EQ(SystemInfo::deviceModel(), host.deviceModel);
  EXPECT_EQ(SystemInfo::deviceName(), host.deviceName);
}

TEST_F(DeviceInfoTest, ShippedPhoneFilesLoadWhole) {
  struct Case {
    const char* file;
    const char* osName;  // the text a device profile looks for
    int maxMemory;
    float battery;
    // The default lets the first four cases leave the region out, and so requires it to be empty
    // for them.
    const char* region = "";  // only a phone set to a country tells it
  };
  for (const Case& c : {Case{"low_ram_android8.json", "Android OS 8.1", 1100, 0.64f},
                        Case{"midrange_android10.json", "Android OS 10", 6000, 0.81f},
                        Case{"iphone_os14.json", "iPhone OS 14", 4000, 0.9f},
                        Case{"low_battery.json", "Android OS 11", 8000, 0.08f},
                        Case{"eea_android12.json", "Android OS 12", 6000, 0.74f, "DE"}}) {
    SCOPED_TRACE(c.file);
    // Starts each file with an empty log, so that the zero lines expected below speak of this file
    // alone.
    log.clear();
    DeviceInfo info;  // empty: every value must come from the file
    ASSERT_TRUE(eng::readDeviceFile(kDeviceDir / c.file, info));
    EXPECT_EQ(log.lines().size(), 0u) << "no unknown member";
    EXPECT_THAT(info.operatingSystem, HasSubstr(c.osName));
    EXPECT_GT(info.systemMemorySize, 0);
    EXPECT_LE(info.systemMemorySize, c.maxMemory);
    EXPECT_GT(info.graphicsMemorySize, 0);
    EXPECT_FLOAT_EQ(info.batteryLevel, c.battery);
    EXPECT_FALSE(info.deviceModel.empty());
    EXPECT_FALSE(info.deviceName.empty());
    EXPECT_EQ(info.region, c.region);
  }
}

TEST_F(DeviceInfoTest, LoadedFileIsWhatGameCodeReadsAndOutlivesARestart) {
  ASSERT_TRUE(eng::loadDeviceFile(rt(), kDeviceDir / "low_ram_android8.json"));
  EXPECT_EQ(linesMentioning("Device: Kestrel K2 Go"), 1);
  // Nothing is loaded again after this, so the values below must have been kept across the
  // restart.
  restart();
  EXPECT_THAT(SystemInfo::operatingSystem(), StartsWith("Android OS 8.1.0 / API-27"));
  EXPECT_EQ(SystemInfo::systemMemorySize(), 972);
  EXPECT_EQ(SystemInfo::graphicsMemorySize(), 256);
  EXPECT_FLOAT_EQ(SystemInfo::batteryLevel(), 0.64f);
  EXPECT_EQ(SystemInfo::deviceModel(), "Kestrel K2 Go");
}

TEST_F(DeviceInfoTest, PartialFileKeepsTheHostsOtherValues) {
  // A copy, since device() returns a reference whose values the load below changes.
  const DeviceInfo host = device();
  const auto path =
      writeFile("partial.json", R"({"batteryLevel": -0.5, "systemMemorySize": 1500, "colour": "red"})");
  // An unknown member does not fail the load: it costs one log line, and the known members beside
  // it still apply.
  ASSERT_TRUE(eng::loadDeviceFile(rt(), path));
  EXPECT_EQ(SystemInfo::batteryLevel(), -1.0f) << "any negative level reads as unknown";
  EXPECT_EQ(SystemInfo::systemMemorySize(), 1500);
  EXPECT_EQ(SystemInfo::operatingSystem(), host.operatingSystem);
  EXPECT_EQ(SystemInfo::graphicsMemorySize(), host.graphicsMemorySize);
  EXPECT_EQ(linesMentioning("unknown member \"colour\" ignored"), 1);
}

TEST_F(DeviceInfoTest, BadFileLogsOneLineAndChangesNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // nullopt: no such file
    const char* fault;
  };
  // The brackets balance, so deep.json is well-formed and is refused for its 100000 levels of
  // nesting. Likewise huge.json is one well-formed string of 1048576 characters. Both are expected
  // to be reported as invalid JSON.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {"missing.json", std::nullopt, "cannot be read"},
      {".", std::nullopt, "cannot be read"},  // the data dir itself: a directory
      {"deep.json", R"({"deviceName": )" + deep + "}", "is not valid JSON"},
      {"huge.json", R"({"deviceName": ")" + std::string(1 << 20, 'x') + "\"}", "is not valid JSON"},
      {"big-memory.json", R"({"systemMemorySize": 1e30})", "\"systemMemorySize\" must be a whole number"},
      {"huge-memory.json", R"({"systemMemorySize": 18446744073709551615})",
       "\"systemMemorySize\" must be more than 0"},
      {"garbage.json", "{\"operatingSystem\": ", "is not valid JSON"},
      {"empty.json", "", "is not valid JSON"},
      {"array.json", R"([{"systemMemorySize": 1024}])", "is not a JSON object"},
      {"text-memory.json", R"({"systemMemorySize": "lots"})", "\"systemMemorySize\" must be a whole number"},
      {"fraction.json", R"({"graphicsMemorySize": 512.5})", "\"graphicsMemorySize\" must be a whole number"},
      {"zero.json", R"({"systemMemorySize": 0})", "\"systemMemorySize\" must be more than 0"},
      {"battery.json", R"({"batteryLevel": 8})", "\"batteryLevel\" must be at most 1"},
      {"null-os.json", R"({"operatingSystem": null})", "\"operatingSystem\" must be a string"},
      // A fault after good members: the good ones are not applied either.
      {"late-fault.json", R"({"batteryLevel": 0.5, "systemMemorySize": -3})",
       "\"systemMemorySize\" must be more than 0"},
  };
  // Copied once before the loop, so each case is compared with the state before any bad file was
  // tried.
  const DeviceInfo host = device();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // No text and empty text differ: nullopt writes nothing and must fail at reading, while
    // empty.json is written with zero bytes and must fail at parsing.
    const fs::path path = c.text ? writeFile(c.name, *c.text) : dataDir / c.name;
    EXPECT_FALSE(eng::loadDeviceFile(rt(), path));
    // Stops the test on a wrong count, because the next checks index the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr(path.string()));
    EXPECT_THAT(log.lines()[0], HasSubstr(c.fault));
    // For late-fault.json, a batteryLevel of 0.5 applied before the bad memory size was noticed
    // would show here, unless the host itself stood at 0.5.
    EXPECT_EQ(device(), host);
  }
}

}  // namespace
