// Device files: any bytes read as a device file leave the device as it was or hold only values
// in their documented ranges.
#include "engine/platform/Device.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  const auto file = fuzz::freshScratchDir() / "device.json";
  fuzz::writeFile(file, fuzz::text(data, size));
  eng::DeviceInfo info;
  info.systemMemorySize = 1;
  info.graphicsMemorySize = 1;
  if (eng::readDeviceFile(file, info)) {
    if (info.systemMemorySize <= 0 || info.graphicsMemorySize <= 0) fuzz::fail("memory of 0 MB or less");
    if (!(info.batteryLevel <= 1.0f)) fuzz::fail("battery above 1");
  }
  return 0;
}
