// The simulated ads SDK's worker thread: where callbacks arrive, the injected faults, and use of
// the SDK from several threads at once (run under TSan).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>

#include "AdsFixture.h"
#include "services/ads/AppOpenAd.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/RewardedInterstitialAd.h"

namespace gbtest {
namespace {

namespace ads = services::ads;
using Names = std::vector<std::string>;

class AdsSdkThreads : public AdsTest {
 protected:
  void TearDown() override {
    // Nothing may still be on its way to the test's locals.
    EXPECT_TRUE(ads::waitForIdle(10s));
    AdsTest::TearDown();
  }

  // Goes through every kind of callback once: initialization, a load of each format and a
  // failed one, a show with its reward and close, a failed show. Returns their threads.
  std::vector<std::thread::id> everyCallback(CallbackLog& calls) {
    ads::initialize([&calls](const ads::InitializationStatus&) { calls.add("initialized"); });
    auto rewarded = ads::RewardedAd::create("u/rewarded");
    rewarded->onLoaded.add([&calls] { calls.add("loaded"); });
    rewarded->onOpening.add([&calls] { calls.add("opening"); });
    rewarded->onPaid.add([&calls](const ads::AdValue&) { calls.add("paid"); });
    rewarded->onEarnedReward.add([&calls](const ads::Reward&) { calls.add("reward"); });
    rewarded->onClosed.add([&calls] { calls.add("closed"); });
    rewarded->onFailedToShow.add([&calls](const ads::AdError&) { calls.add("failedToShow"); });
    auto banner = ads::BannerView::create("u/banner", ads::AdSize::banner(), ads::AdPosition::Top);
    banner->onLoaded.add([&calls] { calls.add("bannerLoaded"); });
    auto empty = ads::InterstitialAd::create("");
    empty->onFailedToLoad.add([&calls](const ads::AdError&) { calls.add("failedToLoad"); });
    rewarded->load({});
    banner->load({});
    empty->load({});
    ads::AppOpenAd::load("u/open", eng::ScreenOrientation::LandscapeLeft, {},
                         [&calls](auto ad, auto) { calls.add(ad ? "appOpenLoaded" : "appOpenFailed"); });
    settle();
    rewarded->show();
    ads::watchToEnd();
    ads::closeFullScreen();
    rewarded->show();  // used up
    settle();
    EXPECT_EQ(calls.count("initialized") + calls.count("loaded") + calls.count("bannerLoaded") +
                  calls.count("failedToLoad") + calls.count("appOpenLoaded") + calls.count("opening") +
                  calls.count("paid") + calls.count("reward") + calls.count("closed") +
                  calls.count("failedToShow"),
              10)
        << ::testing::PrintToString(calls.names());
    return calls.threads();
  }

  void expectDeliveryOnTheFrameOfTheDueTime(bool mainThread);
};

TEST_F(AdsSdkThreads, CallbacksArriveOnTheSdksOwnThreadByDefault) {
  installAds(testConfig(), false);
  CallbackLog calls;
  for (std::thread::id id : everyCallback(calls)) EXPECT_NE(id, mainThread);
}

TEST_F(AdsSdkThreads, CallbacksArriveOnTheMainThreadWhenConfigured) {
  installAds(testConfig(), true);
  CallbackLog calls;
  for (std::thread::id id : everyCallback(calls)) EXPECT_EQ(id, mainThread);
}

TEST_F(AdsSdkThreads, AShowFromAnotherThreadReachesTheScreenAtTheNextFrame) {
  installAds(testConfig(), false);
  auto ad = ads::InterstitialAd::create("u/interstitial");
  ad->load({});
  ASSERT_TRUE(ads::waitForIdle(10s));
  ASSERT_TRUE(ad->isLoaded());
  std::thread([ad] { ad->show(); }).join();
  EXPECT_EQ(ads::fullScreenFormat(), ads::FullScreenFormat::None);
  step();
  EXPECT_EQ(ads::fullScreenFormat(), ads::FullScreenFormat::Interstitial);
  EXPECT_FALSE(rt().focused());
  ads::closeFullScreen();
}

struct FaultCase {
  const char* name;
  ads::FaultInjection faults;
  Names expected;
};

TEST_F(AdsSdkThreads, InjectedFaultsDuplicateAndReorderCallbacks) {
  installAds(testConfig(), false, 1);  // the unit's latencies are 0; a reordered one is held 0.25 s
  ads::FaultInjection duplicate, reorder;
  duplicate.duplicate = true;
  reorder.outOfOrder = true;
  const FaultCase cases[] = {
      {"none", {}, {"loaded", "opening", "paid", "reward", "closed"}},
      {"duplicate",
       duplicate,
       {"loaded", "loaded", "opening", "opening", "paid", "paid", "reward", "reward", "closed", "closed"}},
      // Each callback waits for the next one to overtake it; the load's has none and comes late.
      {"out of order", reorder, {"loaded", "paid", "opening", "closed", "reward"}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    ads::setFaultInjection(c.faults);
    CallbackLog calls;
    auto ad = ads::RewardedAd::create("u/rewarded");
    ad->onLoaded.add([&calls] { calls.add("loaded"); });
    ad->onOpening.add([&calls] { calls.add("opening"); });
    ad->onPaid.add([&calls](const ads::AdValue&) { calls.add("paid"); });
    ad->onEarnedReward.add([&calls](const ads::Reward&) { calls.add("reward"); });
    ad->onClosed.add([&calls] { calls.add("closed"); });
    ad->load({});
    runFor(0.3);
    ad->show();
    ads::watchToEnd();
    ads::closeFullScreen();
    runFor(0.3);
    EXPECT_EQ(calls.names(), c.expected);
  }
}

TEST_F(AdsSdkThreads, InjectedDelaysHoldEveryCallbackBack) {
  installAds(testConfig(), false, 1);
  ads::FaultInjection delayed;
  delayed.delaySeconds = 0.3;
  ads::setFaultInjection(delayed);
  std::atomic<bool> loaded{false};
  auto ad = ads::InterstitialAd::create("u/interstitial");
  ad->onLoaded.add([&loaded] { loaded = true; });
  ad->load({});
  runFor(0.28);
  ASSERT_TRUE(ads::waitForIdle(10s));
  EXPECT_FALSE(loaded) << "a 0 s load came before its injected delay";
  runFor(0.05);
  EXPECT_TRUE(loaded) << "the frame that reaches the delay delivers it";
}

// Latencies are on the runtime's clock: whatever the machine, a load's callback arrives on the
// first frame whose time reaches its due time, and loads due in one frame in the order they fall due.
void AdsSdkThreads::expectDeliveryOnTheFrameOfTheDueTime(bool mainThread) {
  ads::AdsConfig config = testConfig();
  const struct {
    const char* unit;
    double latency;
  } loads[] = {{"u/late", 0.3}, {"u/soon", 0.1}, {"u/mid", 0.2}, {"u/mid-too", 0.2}};
  for (const auto& l : loads) {
    ads::UnitConfig unit = config.defaultUnit;
    unit.minLatencySeconds = unit.maxLatencySeconds = l.latency;
    config.units[l.unit] = unit;
  }
  installAds(config, mainThread, 1);
  CallbackLog calls;
  std::vector<std::shared_ptr<ads::InterstitialAd>> keep;
  for (const auto& l : loads) {
    auto ad = ads::InterstitialAd::create(l.unit);
    ad->onLoaded.add([&calls, name = std::string(l.unit)] { calls.add(name); });
    ad->load({});
    keep.push_back(ad);
  }
  std::map<std::string, std::pair<double, double>> arrived;  // the frame's time before and at arrival
  for (int frame = 0; frame < 30; ++frame) {
    const double before = rt().clock().realtime;
    step();
    for (const std::string& name : calls.names()) arrived.try_emplace(name, before, rt().clock().realtime);
  }
  EXPECT_EQ(calls.names(), (Names{"u/soon", "u/mid", "u/mid-too", "u/late"}));
  for (const auto& l : loads) {
    SCOPED_TRACE(l.unit);
    ASSERT_TRUE(arrived.count(l.unit));
    const double due = static_cast<float>(l.latency);  // the configuration's latencies are drawn as floats
    EXPECT_LT(arrived[l.unit].first, due) << "not before the frame that reaches it";
    EXPECT_GE(arrived[l.unit].second, due);
  }
}

TEST_F(AdsSdkThreads, WorkerCallbacksArriveOnTheFrameThatReachesTheirDueTimeInDueOrder) {
  expectDeliveryOnTheFrameOfTheDueTime(false);
}

TEST_F(AdsSdkThreads, MainThreadCallbacksArriveOnTheFrameThatReachesTheirDueTimeInDueOrder) {
  expectDeliveryOnTheFrameOfTheDueTime(true);
}

// Four threads load interstitials and banners, chain a second load from each first loaded
// callback (on the worker) and read the views, while the main thread runs frames that lay the
// banners out and subscribes and unsubscribes handlers.
TEST_F(AdsSdkThreads, TheSdkIsSafeToUseFromManyThreadsAtOnce) {
  installAds(testConfig(), false);
  constexpr int kThreads = 4, kAds = 12;
  std::atomic<int> interstitialLoads{0}, bannerLoads{0}, reads{0};
  std::vector<std::shared_ptr<ads::InterstitialAd>> interstitials[kThreads];
  std::vector<std::shared_ptr<ads::BannerView>> banners[kThreads];
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kAds; ++i) {
        auto ad = ads::InterstitialAd::create("u/thread" + std::to_string(t));
        std::weak_ptr<ads::InterstitialAd> weak = ad;
        auto chained = std::make_shared<std::atomic<bool>>(false);
        ad->onLoaded.add([&interstitialLoads, weak, chained] {
          ++interstitialLoads;
          if (!chained->exchange(true))
            if (auto a = weak.lock()) a->load({});
        });
        ad->load({});
        interstitials[t].push_back(ad);
        auto view =
            ads::BannerView::create("u/banner", ads::AdSize::banner(), static_cast<ads::AdPosition>(i % 7));
        view->onLoaded.add([&bannerLoads] { ++bannerLoads; });
        view->load({});
        if (i % 3 == 0) view->hide();
        banners[t].push_back(view);
        for (const auto& b : banners[t]) reads += b->widthInPixels() > 0 ? 1 : 0;
      }
    });
  }
  go = true;
  auto probe = ads::InterstitialAd::create("u/probe");
  for (int frame = 0; frame < 30; ++frame) {
    const int id = probe->onLoaded.add([] {});
    step();
    probe->onLoaded.remove(id);
    (void)ads::bannerShown(ads::BannerKind::Standard);
  }
  for (auto& t : threads) t.join();
  ASSERT_TRUE(ads::waitForIdle(10s));
  step();
  EXPECT_EQ(bannerLoads, kThreads * kAds);
  // Every first load chains one more; each chained one counts too.
  EXPECT_EQ(interstitialLoads, 2 * kThreads * kAds);
  EXPECT_TRUE(ads::bannerShown(ads::BannerKind::Standard));
  for (auto& list : interstitials)
    for (auto& ad : list) EXPECT_TRUE(ad->isLoaded());
}

}  // namespace
}  // namespace gbtest
