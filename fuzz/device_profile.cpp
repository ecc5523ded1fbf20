// The device profile (the DeviceSettingsJson remote value): read, checked against a device and
// saved back; a profile that reads reads back from its saved text to an equal one.
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "fuzz/FuzzSupport.h"
#include "game/ads/DeviceSettingsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  fuzz::runtime();  // CheckDevice reads the current runtime's device
  const std::string text(fuzz::text(data, size));
  gb::DeviceSettingsManager manager;
  if (!manager.GetJson(text)) return 0;
  manager.ApplyLowMemorySettings();
  gb::DeviceSettingsManager again;
  if (!again.GetJsonText(manager.SaveJson(manager.deviceSettings)))
    fuzz::fail("a saved profile does not read");
  if (!(again.deviceSettings == manager.deviceSettings)) fuzz::fail("a saved profile reads back different");
  return 0;
}
