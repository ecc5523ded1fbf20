#pragma once
// Shared fixture of the ad manager's tests: a runtime with the simulated ads SDK (latencies 0,
// callbacks on the SDK's own thread unless a test asks otherwise, hence the suites' "Threads"
// names: they run under TSan too), recording analytics, the
// resources the manager loads, and a scene "MainMenu" holding the manager, its dialog objects and
// a small reward receiver of the tests' own.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "content/ads/AdUnits.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Web.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdController.h"
#include "game/ads/DeviceSettingsManager.h"
#include "game/ads/RewardReceivers.h"
#include "game/ads/TessikInternetAvailability.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "game/util/MainThreadDispatcher.h"
#include "services/ads/Ads.h"
#include "services/analytics/AnalyticsSystem.h"
#include "support/RuntimeFixture.h"

namespace gbtest {

using namespace std::chrono_literals;

// The menu's side of the reward contract: counts grants and refusals, adds 500 coins per grant.
class TestMenuReceiver final : public gb::MenuRewardReceiver {
 public:
  int coins = 0;
  int grants = 0;
  int refusals = 0;
  void GiveRewardAfterAd(bool earned) override {
    if (earned && RewardVideoCoins) {
      RewardVideoCoins = false;
      coins += 500;
      ++grants;
    } else if (!earned) {
      RewardVideoCoins = RewardUnlockLevel = RewardVideoCharacter = false;
      ++refusals;
    }
  }
};

class TestHudReceiver final : public gb::GameplayRewardReceiver {
 public:
  int grants = 0;
  int refusals = 0;
  void GiveRewardInGamePlayAfterAd(bool value) override {
    if (value && Reward2x) ++grants;
    if (!value) ++refusals;
    Reward2x = false;
  }
};

// Every unit fills at once unless the test changes it.
inline services::ads::AdsConfig instantAds() {
  services::ads::AdsConfig c = services::ads::AdsConfig::defaults();
  c.seed = 5;
  c.initLatencySeconds = 0;
  c.defaultUnit.fillRate = 1;
  c.defaultUnit.minLatencySeconds = c.defaultUnit.maxLatencySeconds = 0;
  c.units.clear();
  c.closeDelaySeconds = 1;
  c.rewardSeconds = 2;
  return c;
}

class AdControllerThreads : public RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override {
    gb::registerMainThreadDispatcherPrefab(runtime.resources());
    gb::registerRemoteDeviceSettingsPrefab(runtime.resources());
    gb::TessikInternetAvailability::registerWebsiteSettings(runtime.resources(), {});
    services::analytics::install(runtime, "");
  }

  void SetUp() override {
    RuntimeTest::SetUp();
    eng::Web::setReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
  }

  void installAds(services::ads::AdsConfig config = instantAds(), bool mainThreadCallbacks = false) {
    services::ads::AdsOptions options;
    options.config = std::move(config);
    options.callbacksOnMainThread = mainThreadCallbacks;
    options.latencyScale = 0;
    services::ads::install(rt(), options);
  }

  // Builds "MainMenu" with the manager (configured by `configure` before it wakes), its dialog
  // objects, an analytics reporter and the test receiver. The internet counts as working unless
  // the test says otherwise, so start-up skips the probe and initializes the SDK at once.
  gb::AdController* makeManager(std::function<void(gb::AdController&)> configure = {}, bool internet = true) {
    gb::AdConstants::isInternetAvaialble = internet;
    loadScene("MainMenu", [&] {
      buildManager();
      if (configure) configure(*ads);
      menu = eng::SceneObject::create("Menu")->addComponent<TestMenuReceiver>();
    });
    return ads;
  }

  // Inside a scene builder: an analytics reporter and the manager (into `ads`) with the simulated
  // SDK's test units and its dialog objects (inactive), before either wakes.
  gb::AdController* buildManager() {
    auto* analytics = eng::SceneObject::create("Analytics")->addComponent<gb::TessikAnalysisManager>();
    eng::SceneObject* root = eng::SceneObject::create("AdController");
    ads = root->addComponent<gb::AdController>();
    ads->fbhandler = analytics;
    ads->ANDROID_Banner = content::ad_units::kBanner;
    ads->ANDROID_NativeBanner = content::ad_units::kNativeBanner;
    ads->ANDROID_Static = content::ad_units::kStatic;
    ads->ANDROID_Interstitial = content::ad_units::kInterstitial;
    ads->ANDROID_Rewarded = content::ad_units::kRewarded;
    ads->ANDROID_Rewarded_Interstitial = content::ad_units::kRewardedInterstitial;
    ads->ANDROID_OPEN_ADS = content::ad_units::kAppOpen;
    ads->AdsCounterPanel = dialog(root, "AdsCounterPanel");
    ads->RewardAdsCounter = dialog(root, "RewardAdsCounter");
    ads->RewardConfirmationPanel = dialog(root, "RewardConfirmationPanel");
    ads->RewardConfirmationText =
        eng::SceneObject::create("RewardConfirmationText", ads->RewardConfirmationPanel.get())
            ->addComponent<eng::UiText>();
    return ads;
  }

  static eng::SceneObject* dialog(eng::SceneObject* parent, const char* name) {
    eng::SceneObject* o = eng::SceneObject::create(name, parent);
    o->setActive(false);
    return o;
  }

  // Everything due on the SDK's worker has run and its callbacks went through the dispatcher.
  void settle(int frames = 2) {
    ASSERT_TRUE(services::ads::waitForIdle(10s)) << "the ads worker did not become idle";
    step(frames);
  }

  // Steps until `done` or `seconds` of frames passed, letting the SDK work between frames.
  bool runUntil(const std::function<bool()>& done, double seconds = 5) {
    for (double t = 0; t < seconds; t += kDt) {
      if (done()) return true;
      services::ads::waitForIdle(10s);
      step();
    }
    return done();
  }

  // Start-up done: SDK initialized and the preload sequence past its first request.
  void startUp() {
    step();
    settle();
    runFor(2.1);
    settle();
    ASSERT_TRUE(ads->canShowAds);
  }

  void startUpNoAssert() {
    step();
    settle();
    runFor(2.1);
    settle();
  }

  int logCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : log.lines()) n += l == line;
    return n;
  }

  gb::AdController* ads = nullptr;
  TestMenuReceiver* menu = nullptr;
};

}  // namespace gbtest
