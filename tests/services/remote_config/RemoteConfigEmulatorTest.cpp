// The client against the services emulator on loopback, over the engine's web requests.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/WebSystem.h"
#include "services/emulator/ServicesEmulator.h"
#include "services/remote_config/RemoteConfig.h"
#include "services/remote_config/RemoteConfigSystem.h"
#include "support/RuntimeFixture.h"

namespace services::remote_config {
namespace {

// The emulator serves on its own thread.
class RemoteConfigEmulatorThreads : public gbtest::RuntimeTest {
 protected:
  // The emulator is started with this value, and the throttled case measures the reported end time
  // against it, so the two cannot drift apart.
  static constexpr float kThrottleSeconds = 60;

  // The emulator has to be running before the base SetUp, because install() dereferences it to get
  // the base URL. A failed start leaves here through the fatal assertion, with the emulator's own
  // error text in the message.
  void SetUp() override {
    EmulatorOptions options;
    options.throttleSeconds = kThrottleSeconds;
    std::string error;
    emulator = ServicesEmulator::start(options, error);
    ASSERT_TRUE(emulator) << error;
    gbtest::RuntimeTest::SetUp();
  }
  // Reverse order of SetUp: the runtime, whose client talks to the server, goes before the server
  // does.
  void TearDown() override {
    gbtest::RuntimeTest::TearDown();
    emulator.reset();
  }
  void install(eng::Runtime& runtime) override { remote_config::install(runtime, emulator->baseUrl()); }

  RemoteConfig& rc() { return RemoteConfig::defaultInstance(); }
  // Steps frames until done() holds, waiting between frames for the loopback server (a bounded
  // number of frames); false if it never does.
  bool stepUntil(const std::function<bool()>& done) {
    // The condition is tested before the wait, so one that already holds costs no frame.
    for (int frame = 0; frame < 1000; ++frame) {
      if (done()) return true;
      rt().system<eng::WebSystem>().waitForActivity(20);
      step();
    }
    // Catches a condition that came true in the very last step of the loop.
    return done();
  }
  int configRequests() const { return emulator->requestCount("/remote-config"); }

  std::unique_ptr<ServicesEmulator> emulator;
};

TEST_F(RemoteConfigEmulatorThreads, FetchesActivatesAndCachesTheServedValues) {
  emulator->setRemoteValue("PlayButtonAdActive", "true");
  emulator->setRemoteValue("DeviceProfile", R"({"platform": "Android"})");
  // A lifetime of 0 accepts no cached result, so this goes to the emulator; the status is Pending
  // before any frame has run.
  Task<void> fetch = rc().fetch(0);
  EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Pending);
  ASSERT_TRUE(stepUntil([&] { return fetch.isCompleted(); }));
  ASSERT_TRUE(fetch.isCompletedSuccessfully()) << static_cast<int>(rc().info().lastFetchFailureReason);
  EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Success);

  Task<bool> activation = rc().activate();
  step();
  ASSERT_TRUE(activation.isCompleted());
  EXPECT_TRUE(activation.result());
  EXPECT_TRUE(rc().value("PlayButtonAdActive").booleanValue());
  EXPECT_EQ(rc().value("DeviceProfile").stringValue(), R"({"platform": "Android"})");
  EXPECT_EQ(configRequests(), 1);

  // Completes inside the call, with no step: the success above is far younger than 3600 s, so the
  // count stays at 1.
  EXPECT_TRUE(rc().fetch(3600).isCompletedSuccessfully());
  EXPECT_EQ(configRequests(), 1) << "the cache spared a request";

  restart();
  EXPECT_TRUE(rc().value("PlayButtonAdActive").booleanValue()) << "kept for the next run";
}

TEST_F(RemoteConfigEmulatorThreads, EachFailingModeEndsTheFetchWithItsReason) {
  struct Case {
    EmulatorMode mode;
    FetchFailureReason reason;
  };
  // Offline and Failing share the reason Error; only throttling is told apart.
  for (const Case& c : {Case{EmulatorMode::Offline, FetchFailureReason::Error},
                        Case{EmulatorMode::Failing, FetchFailureReason::Error},
                        Case{EmulatorMode::Throttled, FetchFailureReason::Throttled}}) {
    SCOPED_TRACE(emulatorModeName(c.mode));
    emulator->setMode(c.mode);
    // Taken before the fetch as the lower bound. With 60 s of throttling and a second of slack on
    // each side, the end must lie between before + 59 s and the present + 61 s.
    const auto before = std::chrono::system_clock::now();
    Task<void> fetch = rc().fetch(0);
    ASSERT_TRUE(stepUntil([&] { return fetch.isCompleted(); }));
    EXPECT_TRUE(fetch.isFaulted());
    EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(rc().info().lastFetchFailureReason, c.reason);
    if (c.mode == EmulatorMode::Throttled) {
      const auto end = rc().info().throttledEndTime;
      EXPECT_GE(end,
                before + std::chrono::seconds(static_cast<int>(kThrottleSeconds)) - std::chrono::seconds(1));
      EXPECT_LE(end, std::chrono::system_clock::now() +
                         std::chrono::seconds(static_cast<int>(kThrottleSeconds)) + std::chrono::seconds(1));
    }
  }
  // The throttle end reported above still lies ahead, yet a fetch made now goes through: the
  // client does not hold requests back by itself.
  emulator->setMode(EmulatorMode::Online);
  Task<void> fetch = rc().fetch(0);
  ASSERT_TRUE(stepUntil([&] { return fetch.isCompleted(); }));
  EXPECT_TRUE(fetch.isCompletedSuccessfully()) << "back online";
}

}  // namespace
}  // namespace services::remote_config
