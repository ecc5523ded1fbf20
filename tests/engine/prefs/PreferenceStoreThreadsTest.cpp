// The store's background checkpoints, racing its writes; run under TSan as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/RuntimeFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class PreferenceStoreThreads : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = gbtest::freshTempDir(); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

// Writes enough to ask for several checkpoints while they run; the main file alone (no log) then
// holds what was written before the last one, with nothing flushed by the writer.
TEST_F(PreferenceStoreThreads, CheckpointsRunInTheBackgroundAndEveryWriteIsKept) {
  const fs::path file = dir_ / "prefs.db";
  constexpr int kWrites = 3500;
  LogCapture log;
  {
    PreferenceStore store(file);
    for (int i = 0; i < kWrites; ++i) {
      store.setInt("k" + std::to_string(i % 700), i);
      if (i == 1000) store.waitForBackgroundCheckpoints();  // the log then also starts over
    }
    store.waitForBackgroundCheckpoints();
    EXPECT_GE(store.backgroundCheckpoints(), 2);

    fs::copy_file(file, dir_ / "main-only.db");
    PreferenceStore copy(dir_ / "main-only.db");
    EXPECT_GE(copy.getInt("k0", -1), 700) << "checkpointed without a flush";

    for (int i = 0; i < 700; ++i) ASSERT_EQ(store.getInt("k" + std::to_string(i), -1), kWrites - 700 + i);
  }
  PreferenceStore reopened(file);
  for (int i = 0; i < 700; ++i) ASSERT_EQ(reopened.getInt("k" + std::to_string(i), -1), kWrites - 700 + i);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
}  // namespace eng
