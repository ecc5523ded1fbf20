/*
 * Builds an engine runtime on a private data directory for a test and drives it by explicit frame
 * steps. Stepping, restarting and scene loading all dereference the runtime that SetUp creates, so
 * they work only between SetUp and TearDown.
 */
#include "support/RuntimeFixture.h"

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine/Engine.h"

namespace gbtest {

std::filesystem::path freshTempDir(const std::string& hint) {
  static std::atomic<int> counter{0};
  const char* base = std::getenv("GB_TEST_TMP");
  std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path();
  std::string name = hint;
  if (name.empty()) {
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
      name = std::string(info->test_suite_name()) + "." + info->name();
    else
      name = "test";
  }
  // Parameterized test names contain '/', which would otherwise nest directories.
  for (char& c : name)
    if (c == '/' || c == ' ') c = '_';
  // The pid separates concurrent test processes and the counter separates calls within one, as in
  // "Suite.Case-4242-0".
  auto dir = root / (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void RuntimeTest::SetUp() {
  dataDir = freshTempDir();
  eng::RuntimeOptions options;
  options.dataDir = dataDir;
  options.seed = 1;
  options.install = [this](eng::Runtime& r) { install(r); };
  runtime_ = eng::makeRuntime(std::move(options));
}

void RuntimeTest::TearDown() {
  // The runtime goes first, so that its destructor still finds the data directory.
  runtime_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

void RuntimeTest::step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) runtime_->step(dt);
}

void RuntimeTest::runFor(double seconds) {
  // Partial frames round up: 0.51 s is 30.6 frames and runs 31. The 1e-6 keeps a rounding error
  // just above 30 from adding a frame.
  const int frames = static_cast<int>(std::ceil(seconds / kDt - 1e-6));
  step(frames);
}

void RuntimeTest::restart() { runtime_->restartApp(); }

void RuntimeTest::loadScene(const std::string& name, std::function<void()> build) {
  runtime_->world().registerScene(name, std::move(build));
  runtime_->world().loadNow(name);
}

}  // namespace gbtest
