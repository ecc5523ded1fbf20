// The stored remote-config values: any bytes in the cache file load as some values or none, and
// a cache saved from what loaded loads back the same.
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "services/remote_config/ActivatedValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  const auto file = fuzz::freshScratchDir() / "remote_config.json";
  fuzz::writeFile(file, fuzz::text(data, size));
  services::remote_config::ActivatedValueStore store(file);
  const auto values = store.load();
  if (values.empty()) return 0;
  if (!store.save(values)) fuzz::fail("the cache cannot be saved again");
  if (store.load() != values) fuzz::fail("a saved cache loads back different");
  return 0;
}
