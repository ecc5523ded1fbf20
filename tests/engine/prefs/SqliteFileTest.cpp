// Opening a store checks the whole file: one whose rows are out of key order (which SQLite's
// quick check lets pass) is damaged, moved aside, and a fresh store takes its place.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(SqliteFile, AStoreWithRowsOutOfKeyOrderIsMovedAsideAndWritesReadBack) {
  const fs::path dir = gbtest::freshTempDir();
  const fs::path file = dir / "prefs.db";
  // Rows "Coins", "Coin", "Volume" in that order: a b-tree out of order.
  fs::copy_file(fs::path(GB_SOURCE_DIR) / "fuzz/corpus/prefs_open/rows_out_of_key_order", file);
  eng::LogCapture log;
  {
    eng::PreferenceStore store(file);
    EXPECT_TRUE(store.persistent());
    store.setInt("Coins", 500);
    EXPECT_EQ(store.getInt("Coins", 0), 500);
    EXPECT_FALSE(store.hasKey("Volume")) << "a fresh store";
  }
  EXPECT_TRUE(log.contains("is damaged"));
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    aside += entry.path().filename().string().starts_with("prefs.db.damaged-");
  EXPECT_EQ(aside, 1);
  eng::PreferenceStore reopened(file);
  EXPECT_EQ(reopened.getInt("Coins", 0), 500);
}

}  // namespace
