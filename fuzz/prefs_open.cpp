// The preference store opening any bytes as its file: it opens (the file as it is, or moved aside
// for a fresh one, or in memory), reads, writes and reads back what it wrote.
#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  const auto file = fuzz::freshScratchDir() / "prefs.db";
  fuzz::writeFile(file, fuzz::text(data, size));
  eng::PreferenceStore store(file);
  (void)store.getInt("Coins", 0);
  (void)store.getFloat("Volume", 1.0f);
  (void)store.getString("Name", "");
  (void)store.hasKey("Level");
  store.setInt("Coins", 500);
  store.setString("Name", "fuzz");
  if (store.getInt("Coins", 0) != 500 || store.getString("Name", "") != "fuzz")
    fuzz::fail("a value written does not read back");
  store.deleteKey("Name");
  if (store.hasKey("Name")) fuzz::fail("a deleted key is still there");
  return 0;
}
