#pragma once
// Test support for the simulated ads SDK: a runtime with the SDK installed (latencies 0 unless a
// test asks for real ones), a network, a pointer the test moves, and a thread-safe recorder of
// callbacks that notes the thread each one arrived on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Web.h"
#include "engine/ui/UiRect.h"
#include "services/ads/Ads.h"
#include "support/RuntimeFixture.h"

namespace gbtest {

using namespace std::chrono_literals;

// Callback names in arrival order, with the thread of each.
class CallbackLog {
 public:
  void add(std::string name) {
    std::lock_guard lock(mutex_);
    names_.push_back(std::move(name));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  int count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(names_.begin(), names_.end(), name));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    names_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
  std::vector<std::thread::id> threads_;
};

class AdsPointer final : public eng::InputBackend {
 public:
  eng::Vec2 position;
  bool down = false;
  void poll(eng::InputFrame& frame) override {
    frame.pointer = position;
    frame.pointerDown = down;
  }
};

// Every unit filled at once, no show failures, paid values from 1000 to 2000 micros.
inline services::ads::AdsConfig testConfig() {
  services::ads::AdsConfig c = services::ads::AdsConfig::defaults();
  c.seed = 11;
  c.initLatencySeconds = 0;
  c.defaultUnit.fillRate = 1;
  c.defaultUnit.minLatencySeconds = c.defaultUnit.maxLatencySeconds = 0;
  c.defaultUnit.minPaidMicros = 1000;
  c.defaultUnit.maxPaidMicros = 2000;
  c.defaultUnit.adapterClassName = "com.test.FillAdapter";
  c.closeDelaySeconds = 2;
  c.rewardSeconds = 4;
  return c;
}

class AdsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    mainThread = std::this_thread::get_id();
    eng::Web::setReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    auto owned = std::make_unique<AdsPointer>();
    pointer = owned.get();
    rt().system<eng::InputSystem>().setBackend(std::move(owned));
  }

  void installAds(services::ads::AdsConfig config = testConfig(), bool mainThreadCallbacks = true,
                  double latencyScale = 0) {
    services::ads::AdsOptions options;
    options.config = std::move(config);
    options.callbacksOnMainThread = mainThreadCallbacks;
    options.latencyScale = latencyScale;
    services::ads::install(rt(), options);
  }

  // Everything due on the worker has run; with main-thread callbacks, one frame delivers them.
  void settle() {
    ASSERT_TRUE(services::ads::waitForIdle(10s)) << "the ads worker did not become idle";
    step();
  }

  // A press and a release over the object's rect centre, one frame each.
  void tap(const std::string& path) {
    eng::SceneObject* o = rt().world().findByPath(path);
    ASSERT_NE(o, nullptr) << path;
    const eng::Rect r = eng::uiSpaceOf(*o).rect;
    pointer->position = {r.x + r.width / 2, r.y + r.height / 2};
    pointer->down = true;
    step();
    pointer->down = false;
    step();
  }

  std::thread::id mainThread;
  AdsPointer* pointer = nullptr;
};

}  // namespace gbtest
