#pragma once
// Test support: a fresh runtime per test (null backends, its own data directory, log captured),
// stepped at a fixed dt. Nothing here waits on a wall clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace gbtest {

// A new, empty directory for this test under $GB_TEST_TMP (or the system's temp directory).
std::filesystem::path freshTempDir(const std::string& hint = "");

class RuntimeTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  void SetUp() override;
  void TearDown() override;

  // Override to register scenes and prefabs before the first frame. It runs once, at
  // construction: registrations outlive a simulated restart, as the app's content does.
  virtual void install(eng::Runtime& runtime) {}

  void step(int frames = 1, double dt = kDt);
  // Steps whole frames of kDt until `seconds` of unscaled time have passed.
  void runFor(double seconds);
  // A simulated app restart with the same data directory.
  void restart();
  // Builds a scene from f, registered under name, and loads it at once.
  void loadScene(const std::string& name, std::function<void()> build);

  eng::Runtime& rt() { return *runtime_; }

  eng::LogCapture log;
  std::filesystem::path dataDir;

 private:
  std::unique_ptr<eng::Runtime> runtime_;
};

}  // namespace gbtest
