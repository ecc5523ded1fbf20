// The ad manager: creation, start-up, the dispatch table, static and interstitial ads through the
// counter, the deferral rule, app-open decisions, focus, low memory, events and ChangeState.
#include "game/ads/AdController.h"

#include <gtest/gtest.h>

#include "content/ads/AdUnits.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdControllerTestSupport.h"
#include "game/ads/BannerBgManager.h"
#include "game/state/PlayerPrefsKeys.h"
#include "services/ads/AppOpenAd.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/remote_config/RemoteConfig.h"
#include "services/remote_config/RemoteConfigSystem.h"

namespace gbtest {
namespace {

using gb::AdConstants;
using gb::AdController;
using AdType = AdController::AdType;
namespace sads = services::ads;

// Follows one clock from initialization: the interstitial request goes out after about 2 s, the
// static one after about 4 s, and the device report after 10 s. Each runFor goes slightly past its
// mark, so the counts before and after pin down the order as well as the delay.
TEST_F(AdControllerThreads, StartUpInitializesTheSdkAndPreloadsTwoSecondsApart) {
  installAds();
  makeManager();
  step();  // first frame: the check answers at once (a working connection is already known)
  settle();
  EXPECT_TRUE(log.contains("------ Adapter: "));
  EXPECT_EQ(logCount("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------"), 1);
  EXPECT_EQ(eng::Screen::sleepTimeout(), eng::Screen::kNeverSleep);
  const auto ids = sads::requestConfiguration().testDeviceIds;
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], "SIMULATOR");
  EXPECT_FALSE(ads->canShowAds);

  runFor(2.05);
  EXPECT_TRUE(ads->canShowAds);
  EXPECT_TRUE(ads->isFirstAdsFlowdone);
  EXPECT_EQ(logCount("------ REQUESTING INTERSITIAL AD -------"), 1);
  // A count of zero here proves the spacing: the static request must not leave together with the
  // interstitial one.
  EXPECT_EQ(logCount("------ REQUESTING STATIC AD -------"), 0);
  settle();
  runFor(2.05);
  settle();
  EXPECT_EQ(logCount("------ REQUESTING STATIC AD -------"), 1);
  EXPECT_TRUE(ads->IsInterstitialLoaded());
  EXPECT_TRUE(ads->IsStaticAdLoaded());

  // The device-setting report 10 s after ads started; a low-memory warning first makes it
  // "TrimMemory" and switches the kinds to the profile's low-memory controls.
  rt().lowMemory();
  EXPECT_EQ(ads->deviceSettingMode, AdController::DeviceSetting::TrimMemory);
  EXPECT_EQ(rt().resources().unloadCalls(), 1);
  rt().lowMemory();  // unsubscribed after the first warning
  EXPECT_EQ(rt().resources().unloadCalls(), 1);
  // 2.05 + 2.05 + 6.1 = 10.2 s since ads started, just past the 10 s report.
  runFor(6.1);
  EXPECT_TRUE(services::analytics::wasRecorded("Device_Settings", {{"Type", "TrimMemory"}}));
}

// The first manager owns the static instance. A later one must neither replace it nor stay in the
// scene, and the two steps give its removal time to take effect.
TEST_F(AdControllerThreads, SecondManagerRemovesItselfAndLeavesTheFirstInCharge) {
  installAds();
  makeManager();
  AdController* first = ads;
  step();
  eng::SceneObject* second = eng::SceneObject::create("AdController (2)");
  second->addComponent<AdController>();
  step(2);
  EXPECT_EQ(AdController::instance.get().get(), first);
  EXPECT_EQ(rt().world().findByPath("//AdController (2)"), nullptr);
}

// With no connection the start-up still finishes: canShowAds turns true while the SDK stays
// uninitialized. The requests and ShowAd then have to stop on the missing internet, not on
// canShowAds.
TEST_F(AdControllerThreads, NoInternetStartsAdsWithoutTheSdkAndFallsBack) {
  installAds();
  makeManager({}, /*internet=*/false);
  step();  // empty probe list: the check fails at once
  step();
  EXPECT_TRUE(log.contains("------No Internet Available------"));
  EXPECT_EQ(logCount("------ ADS INITIALIZING FAILED -------"), 1);
  EXPECT_TRUE(ads->canShowAds);
  EXPECT_FALSE(sads::isInitialized());
  // Runs past the 2 s mark at which a connected start-up would request its first interstitial.
  runFor(2.1);
  EXPECT_EQ(logCount("------ REQUESTING INTERSITIAL AD -------"), 0);  // stopped at its internet gate
  ads->ShowAd(AdType::INTERSTITIAL);
  EXPECT_FALSE(ads->AdsCounterPanel->activeSelf());
}

TEST_F(AdControllerThreads, LowEndProfileStopsPreloadingAndFullScreenAds) {
  installAds();
  makeManager();
  // The flag is set before start-up runs, because it decides whether preloading begins and whether
  // canShowAds is ever raised.
  AdConstants::isLowEndDevice = true;
  startUpNoAssert();
  EXPECT_FALSE(ads->canShowAds);
  EXPECT_EQ(logCount("------ REQUESTING INTERSITIAL AD -------"), 0);
  ads->ShowAd(AdType::OPEN_AD);
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);
}

// ---- the dispatch table

struct DispatchCase {
  const char* name;
  AdType type;
  // The rows below fill these by position, so reordering the fields would silently change what
  // each row tests. The first goes to the manager and the others to AdConstants.
  bool canShow, internet, showStatic, showInterstitial, showRewarded, showRewardedInterstitial;
  const char* expect;  // "counter", "confirm", "noad", "none"
};

class ShowAdDispatchThreads : public AdControllerThreads,
                              public ::testing::WithParamInterface<DispatchCase> {};

// Start-up runs with ads allowed and both plain kinds loaded before the flags of the row are
// applied. The outcome then depends on the gates in ShowAd, not on whether an ad happened to be
// ready.
TEST_P(ShowAdDispatchThreads, PicksTheKindOrItsFallback) {
  const DispatchCase& c = GetParam();
  installAds();
  makeManager();
  startUp();
  runFor(2.1);
  settle();  // both plain kinds loaded
  ads->canShowAds = c.canShow;
  AdConstants::isInternetAvaialble = c.internet;
  AdConstants::showStaticAd = c.showStatic;
  AdConstants::showInterstitialAd = c.showInterstitial;
  AdConstants::showRewardedAd = c.showRewarded;
  AdConstants::showRewardedInterstitialAd = c.showRewardedInterstitial;
  ads->ShowAd(c.type);
  const std::string expect = c.expect;
  // Both counter outcomes open the same panel, so the panel alone can't tell a static ad from an
  // interstitial. The adtypeToShow checks below do that, using the manager's own spelling of the
  // names.
  EXPECT_EQ(ads->AdsCounterPanel->activeSelf(),
            expect == "counter-static" || expect == "counter-interstitial");
  if (expect == "counter-static") EXPECT_EQ(AdController::adtypeToShow.get(), "Static");
  if (expect == "counter-interstitial") EXPECT_EQ(AdController::adtypeToShow.get(), "Interstial");
  EXPECT_EQ(ads->RewardConfirmationPanel->activeSelf(), expect == "confirm");
  // The line about a missing rewarded ad may come a little after the call, so time passes before
  // the log is read. The check also requires that the line is absent in the other rows.
  runFor(0.3);
  EXPECT_EQ(log.contains("------ NO REWARDED AD AVAILABLE -------"), expect == "noad");
}

// The fallbacks go one step down: with showInterstitial false and showStatic true, an INTERSTITIAL
// request opens the counter for "Static". With showRewarded false, a REWARDED request reaches the
// confirmation panel through the rewarded interstitial, and with both off it ends in "noad".
// REWARDED_INTERSTITIAL confirms even with canShow and internet false. The names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AdController, ShowAdDispatchThreads,
    ::testing::Values(
        DispatchCase{"StaticAllowed", AdType::STATIC, true, true, true, true, true, true, "counter-static"},
        DispatchCase{"StaticBeforeStartUpEnds", AdType::STATIC, false, true, true, true, true, true, "none"},
        DispatchCase{"Interstitial", AdType::INTERSTITIAL, true, true, true, true, true, true,
                     "counter-interstitial"},
        DispatchCase{"InterstitialOffFallsBackToStatic", AdType::INTERSTITIAL, true, true, true, false, true,
                     true, "counter-static"},
        DispatchCase{"InterstitialWithoutInternet", AdType::INTERSTITIAL, true, false, true, true, true, true,
                     "none"},
        DispatchCase{"RewardedOffUsesConfirmation", AdType::REWARDED, true, true, true, true, false, true,
                     "confirm"},
        DispatchCase{"RewardedBothOffNoAd", AdType::REWARDED, true, true, true, true, false, false, "noad"},
        DispatchCase{"RewardedInterstitialAlwaysConfirms", AdType::REWARDED_INTERSTITIAL, false, false, true,
                     true, true, true, "confirm"},
        DispatchCase{"OutOfRange", static_cast<AdType>(9), true, true, true, true, true, true, "none"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- static and interstitial ads

TEST_F(AdControllerThreads, InterstitialGoesThroughTheCounterAndReloadsAfterItsClose) {
  installAds();
  makeManager();
  startUp();
  ASSERT_TRUE(ads->IsInterstitialAdAvailable());
  ads->ShowAd(AdType::INTERSTITIAL);
  EXPECT_TRUE(ads->AdsCounterPanel->activeSelf());
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);  // nothing until the counter ends

  // The test plays the counter's part: it hides the panel and makes the call that shows the ad
  // chosen by ShowAd.
  ads->AdsCounterPanel->setActive(false);
  ads->ShowAdAfterTheCounter();
  // The flag is up before the ad is on screen. The app-open logic uses it to skip the return that
  // follows another full-screen ad.
  EXPECT_TRUE(AdConstants::IsAdWasShowing);
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::Interstitial);
  EXPECT_TRUE(log.contains("(------ SHOWING INTERSTITIAL AD ------"));
  EXPECT_TRUE(
      services::analytics::wasRecorded("Ads_Analysis", {{eng::Application::version(), "INTERSTITIAL"}}));

  int closedEvents = 0;
  int key = 0;
  AdController::videoAdClosedMethod->add(&key, [&] { ++closedEvents; });
  ASSERT_TRUE(sads::closeFullScreen());
  settle();
  EXPECT_EQ(logCount("(------ CLOSED INTERSTITIAL AD ------"), 1);
  EXPECT_EQ(closedEvents, 1);
  // One request from the start-up preload and one reload caused by the close.
  EXPECT_EQ(logCount("------ REQUESTING INTERSITIAL AD -------"), 2);
  AdController::videoAdClosedMethod->remove(&key);
}

TEST_F(AdControllerThreads, MissingInterstitialOffersCrossPromotionAndStartsOneLoad) {
  installAds();
  makeManager();
  startUp();
  settle();
  // Destroying the preloaded ad creates the missing case. The first show then starts a load, which
  // is request number two after the preload.
  ads->DestroyInterstitialAd();
  ads->ShowInterstitialAd(false);
  EXPECT_FALSE(ads->AdsCounterPanel->activeSelf());
  EXPECT_TRUE(ads->isInterstitialAdBeingRequested);
  EXPECT_EQ(logCount("------ INTERSTITIAL AD IS NOT READY YET -------"), 1);
  // Keeping the pointer lets the test check both that the manager still holds the same ad and that
  // the second show did not destroy it.
  const auto inFlight = ads->interstitialAd;
  ads->ShowInterstitialAd(false);  // a load in flight is neither doubled nor destroyed
  EXPECT_EQ(logCount("------ REQUESTING INTERSITIAL AD -------"), 2);
  EXPECT_EQ(ads->interstitialAd, inFlight);
  EXPECT_FALSE(inFlight->destroyed());
}

// The counter can end without a preceding ShowAd. The kind to show then becomes the interstitial,
// and with nothing loaded the call has to end quietly.
TEST_F(AdControllerThreads, CounterWithoutAnyShowRequestTargetsTheInterstitial) {
  installAds();
  makeManager();
  ads->ShowAdAfterTheCounter();  // nothing loaded: nothing shown, nothing fails
  EXPECT_EQ(AdController::adtypeToShow.get(), "Interstial");
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);
}

// Plain and rewarded loads take turns: a request that arrives during a load of the other group
// waits in methodstobeloaded and goes out when that load ends. The test checks both directions.
TEST_F(AdControllerThreads, PlainAndRewardedLoadsNeverOverlapAfterTheFirstFlow) {
  installAds();
  makeManager();
  startUp();
  settle();
  runFor(2.1);
  settle();
  ads->DestroyStaticAd();
  ads->RequestAndLoadRewardedAd();
  // There must be no settle() between the request and this check, since the callback would clear
  // the flag and nothing would be held back.
  ASSERT_TRUE(ads->isRewardedAdBeingRequested);  // its callback has not reached the main thread yet
  for (int i = 0; i < 3; ++i) ads->RequestAndLoadStaticlAd();
  // Three requests leave one entry, because a kind that is already waiting is not queued again.
  EXPECT_EQ(ads->methodstobeloaded, std::vector<AdType>{AdType::STATIC});
  EXPECT_EQ(ads->staticAd, nullptr);
  settle();  // the rewarded load ends: the held static request goes out
  EXPECT_TRUE(ads->methodstobeloaded.empty());
  EXPECT_NE(ads->staticAd, nullptr);

  // And the other way round: a rewarded request held behind a static load.
  ads->DestroyStaticAd();
  // The request flags are reset by hand so that the static load started here is the one in flight
  // and the rewarded interstitial has to wait behind it.
  ads->isStaticAdBeingRequested = false;
  ads->RequestAndLoadStaticlAd();
  ads->isRewardedAdBeingRequested = false;
  ads->RequestAndLoadRewardedInterstitialAd();
  EXPECT_EQ(ads->methodstobeloaded, std::vector<AdType>{AdType::REWARDED_INTERSTITIAL});
  settle();  // the static load ends and releases the held request, whose load then ends too
  EXPECT_TRUE(ads->methodstobeloaded.empty());
  EXPECT_TRUE(runUntil([&] { return ads->IsRewardedInterstitialAdAvailable(); }, 0.5));
}

// Two ways for a static request to end without an ad: the load fails, or there is no network to
// start it. Neither may leave the request looking as if it were still running.
TEST_F(AdControllerThreads, StaticRequestWithoutNetworkClearsItsFlagAndFailedLoadsMarkTheAttempt) {
  sads::AdsConfig config = instantAds();
  // A fill rate of 0 makes the load fail, and zero latency makes the failure arrive without delay.
  config.units[content::ad_units::kStatic].fillRate = 0;
  config.units[content::ad_units::kStatic].minLatencySeconds =
      config.units[content::ad_units::kStatic].maxLatencySeconds = 0;
  installAds(config);
  makeManager();
  startUp();
  runFor(2.1);
  settle();
  EXPECT_EQ(ads->staticAd, nullptr);
  // After a failure IsStaticAdLoaded() is true although staticAd is null. It tells that the
  // attempt has finished, not that there is an ad to show, so it can't stand in for a null check.
  EXPECT_TRUE(ads->IsStaticAdLoaded());
  EXPECT_TRUE(log.contains("(------  LOAD FAILED STATIC AD ------"));

  // Simulates a request already marked as running when the connection drops;
  // RequestAndLoadStaticlAd() has to take the mark back when it gives up.
  ads->isStaticAdBeingRequested = true;
  AdConstants::isInternetAvaialble = false;
  ads->RequestAndLoadStaticlAd();
  EXPECT_FALSE(ads->isStaticAdBeingRequested);
}

TEST_F(AdControllerThreads, PaidEventsReachRevenueOnlyWhenSubscribed) {
  installAds();
  for (bool paid : {false, true}) {
    SCOPED_TRACE(paid);
    makeManager([&](AdController& a) { a.sendAdPaidEvents = paid; });
    startUp();
    ads->ShowInterstitialAd(false);
    ads->ShowAdAfterTheCounter();
    settle();
    ASSERT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::Interstitial);
    settle();
    EXPECT_EQ(log.contains("(------ PAID EVENT INTERSTITIAL AD ------"), paid);
    sads::closeFullScreen();
    settle();
    // The second pass expects the paid line and the first expects its absence, so each needs a new
    // runtime and an empty log.
    restart();
    log.clear();
  }
}

// Each kind's paid event is kept under that kind's own name (the revenue accumulators are per kind).
TEST_F(AdControllerThreads, EachPaidEventIsCountedUnderItsKindsName) {
  installAds();
  makeManager([](AdController& a) { a.sendAdPaidEvents = true; });
  gb::TessikAnalysisManager::Instance.get()->analyticsType =
      gb::TessikAnalysisManager::AnalyticsType::SERVICE;
  // Member pointers let one loop drive the callbacks of the different kinds, each paired with the
  // name its revenue is stored under.
  const struct {
    void (AdController::*callback)(const sads::AdValue&);
    const char* kind;
  } cases[] = {
      {&AdController::Callback_BannerAdPaidEvent, "BANNER"},
      {&AdController::Callback_AdaptiveBannerPaidEvent, "ADAPTIVE"},
      {&AdController::Callback_NativeBannerAdPaidEvent, "NATIVE"},
      {&AdController::Callback_StaticAdPaidEvent, "STATIC"},
      {&AdController::Callback_InterstitialAdPaidEvent, "INTERSTITIAL"},
      {&AdController::Callback_RewardedAdPaidEvent, "REWARDED"},
      {&AdController::Callback_RewardedInterstitialAdPaidEvents, "REWARDED_INTERSTITIAL"},
      {&AdController::CallBack_OpenAdPaidEvent, "OPEN_AD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The key must still be absent before its own callback runs. This catches an earlier callback
    // in the table that stored its revenue under the wrong kind.
    EXPECT_FALSE(eng::Prefs::hasKey(gb::keys::troasKey(c.kind)));
    (ads->*c.callback)(sads::AdValue{2000, "USD", sads::PrecisionType::Estimated});
    // The value is in millionths of the currency: 2000 / 1,000,000 = 0.002.
    EXPECT_EQ(eng::Prefs::getString(gb::keys::troasKey(c.kind), "<absent>"), "0.002");
  }
}

// ---- app-open

TEST_F(AdControllerThreads, AppOpenSkipsTheReturnAfterAnotherFullScreenAd) {
  installAds();
  makeManager();
  startUp();
  ads->RequestAppOpenAtStartOfGame();
  settle();
  ASSERT_TRUE(ads->IsAdAvailable());

  // Set by hand in place of a real interstitial. The next app-open request must use it up: it
  // shows nothing and clears the flag, so the request after it shows the ad.
  AdConstants::IsAdWasShowing = true;  // an interstitial was just closed
  ads->ShowAd(AdType::OPEN_AD);
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);
  EXPECT_FALSE(AdConstants::IsAdWasShowing);

  ads->ShowAd(AdType::OPEN_AD);
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::AppOpen);
  // The flag stays set while the ad is on screen, not just during loading, and is cleared by the
  // close.
  EXPECT_TRUE(ads->isOpenAdBeingRequested);
  ads->ShowAd(AdType::OPEN_AD);  // refused while one is on screen
  sads::closeFullScreen();
  settle();
  EXPECT_FALSE(ads->isOpenAdBeingRequested);
  // The explicit request at the start is the first and the reload after the close is the second;
  // the refused ShowAd adds none.
  EXPECT_EQ(logCount("---------- REQUESTING OPEN ADS ----------"), 2);  // the gated reload after the close
}

TEST_F(AdControllerThreads, AppOpenAdOlderThanFourHoursIsReloadedInsteadOfShown) {
  installAds();
  makeManager();
  startUp();
  ads->RequestAppOpenAtStartOfGame();
  settle();
  ASSERT_TRUE(ads->IsAdAvailable());
  // A weak pointer identifies the first ad without keeping it alive. If the ad is gone, lock()
  // gives null, which still differs from the newly loaded one.
  const std::weak_ptr<sads::AppOpenAd> first = ads->openAd;

  // 4 steps of 3599 s are 14,396 s, 4 s short of the 14,400 s limit, so this ad may still be
  // shown.
  step(4, 3599.0);  // just under four hours in the background: still within its lifetime
  ads->ShowAd(AdType::OPEN_AD);
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::AppOpen);
  sads::closeFullScreen();
  // the reload after the close
  ASSERT_TRUE(runUntil([&] { return ads->IsAdAvailable() && ads->openAd != first.lock(); }));

  // One step of 14,401 s takes the reloaded ad past the limit. The log is cleared afterwards so
  // that the single request counted below is the one caused by the expiry.
  step(1, 4 * 3600.0 + 1);
  const std::weak_ptr<sads::AppOpenAd> stale = ads->openAd;
  log.clear();
  ads->ShowAd(AdType::OPEN_AD);
  EXPECT_TRUE(
      log.contains("------ OPEN AD EXPIRED: loaded more than 4 hours ago, loading a new one -------"));
  EXPECT_EQ(logCount("---------- REQUESTING OPEN ADS ----------"), 1);
  ASSERT_TRUE(runUntil([&] { return ads->IsAdAvailable(); }));
  // The expired request only starts a load. The replacement must not appear by itself when it
  // arrives; it waits for the next ShowAd.
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);
  EXPECT_NE(ads->openAd, stale.lock());
  ads->ShowAd(AdType::OPEN_AD);  // the fresh one shows
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::AppOpen);
}

// An interstitial's close gives the focus back and sends its closed callback; phones deliver the
// two in either order. Whichever comes first, the close costs exactly one app-open return.
class AppOpenAfterCloseThreads : public AdControllerThreads, public ::testing::WithParamInterface<bool> {
 protected:
  // Adds remote configuration to the base set-up, because the test sets an app-open default
  // through it.
  void install(eng::Runtime& runtime) override {
    AdControllerThreads::install(runtime);
    services::remote_config::install(runtime, "");
  }
};

// The parameter decides whether the closed callback arrives before or after the focus. Both orders
// must give the same result: no app-open ad on the return from the interstitial, and one on the
// next return.
TEST_P(AppOpenAfterCloseThreads, SkipsExactlyOneReturnWhateverTheOrderOfFocusAndClosed) {
  sads::AdsConfig config = instantAds();
  config.closedBeforeFocus = GetParam();
  installAds(config);
  // Supplied as an in-app default, so the value is there before the manager is created and no
  // fetch is needed.
  services::remote_config::RemoteConfig::defaultInstance().setDefaults({{"AppOpen_Ad_Active", "true"}});
  makeManager();
  startUp();
  ads->RequestAppOpenAtStartOfGame();
  settle();
  ASSERT_TRUE(ads->IsAdAvailable());
  ASSERT_TRUE(ads->IsInterstitialAdAvailable());

  ads->ShowAd(AdType::INTERSTITIAL);
  ads->AdsCounterPanel->setActive(false);
  ads->ShowAdAfterTheCounter();
  settle();
  ASSERT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::Interstitial);
  // The interstitial has taken the focus. Without this the close would bring no focus gain, and
  // the test would prove nothing about the return.
  ASSERT_FALSE(rt().focused());

  sads::closeFullScreen();
  // Waits for both events, whichever comes first; checking after only one of them could miss an ad
  // triggered by the other.
  ASSERT_TRUE(
      runUntil([&] { return rt().focused() && log.contains("(------ CLOSED INTERSTITIAL AD ------"); }));
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None) << "the return after the close";
  EXPECT_EQ(logCount("=============== GAME UNPAUSED ==================="), 1);

  // An ordinary trip to the background with no ad before it. The skip must have been used up by
  // the first return, so this one shows the app-open ad.
  rt().setFocus(false);
  rt().setFocus(true);
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::AppOpen) << "the second return";
}

// Bool() yields false and true, named FocusFirst and ClosedFirst.
INSTANTIATE_TEST_SUITE_P(Orders, AppOpenAfterCloseThreads, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ClosedFirst" : "FocusFirst"; });

// This path ignores both the missing internet and canShowAds. The first call finds nothing and
// starts a load, and the second shows what was loaded.
TEST_F(AdControllerThreads, FirstStartOfferNeedsOnlyALoadedAd) {
  installAds();
  makeManager({}, /*internet=*/false);
  step(2);
  ads->canShowAds = false;
  ads->ShowAppOpenAdAtFirstTimeIfAvailable();  // nothing loaded: the ungated load starts
  EXPECT_EQ(logCount("---------- REQUESTING OPEN ADS ----------"), 1);
  settle();
  ads->ShowAppOpenAdAtFirstTimeIfAvailable();
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::AppOpen);
}

TEST_F(AdControllerThreads, FocusGainAtLaunchShowsNoAppOpenAd) {
  installAds();
  makeManager();
  // Start-up is left before its 2 s mark, so canShowAds is still false when the focus returns. The
  // pause and unpause lines show that the focus change was handled and that only the ad was held
  // back.
  step();
  settle();
  ads->RequestAppOpenAtStartOfGame();
  settle();
  rt().setFocus(false);
  rt().setFocus(true);  // canShowAds is still false
  settle();
  EXPECT_TRUE(log.contains("=============== GAME PAUSED ==================="));
  EXPECT_TRUE(log.contains("=============== GAME UNPAUSED ==================="));
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);
}

// ---- events and ChangeState

TEST_F(AdControllerThreads, EventsAddRemoveAndRaiseInOrder) {
  // Handlers are identified by the address given as key, and one key may be added several times.
  // They run in the order they were added.
  std::vector<int> calls;
  int a = 0, b = 0;
  auto& event = *AdController::staticAdLoadMethod;
  event.add(&a, [&] { calls.push_back(1); });
  event.add(&b, [&] { calls.push_back(2); });
  event.add(&a, [&] { calls.push_back(3); });
  installAds();
  makeManager();
  ads->StaticAdLoaded();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  // Key a was added first and third. Removing it once takes the third entry and leaves the first,
  // so 1 and 2 remain.
  event.remove(&a);      // the last equal handler
  event.remove(&calls);  // never added: unchanged
  calls.clear();
  ads->StaticAdLoaded();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  ads->StaticAdShowing();  // no handlers: nothing happens

  // A disabled manager has left its own events: a reward reaches nobody.
  menu->RewardVideoCoins = true;
  // Disabling drops the manager's subscriptions and enabling restores them once: the reward gives
  // no grant while disabled and exactly one afterwards. A doubled subscription would show up here
  // as two.
  ads->setEnabled(false);
  ads->GaveReward();
  EXPECT_EQ(menu->grants, 0);
  ads->setEnabled(true);
  ads->GaveReward();
  EXPECT_EQ(menu->grants, 1);
}

TEST_F(AdControllerThreads, ChangeStateAlternatesOnPauseAndIgnoresQuietStates) {
  installAds();
  makeManager();
  startUp();
  runFor(2.1);
  settle();
  std::vector<std::string> shown;
  AdConstants::currentState = AdConstants::States::OnPause;
  // Three calls are needed to see the alternation: the third has to come back to the static ad,
  // not stay on the interstitial.
  for (int i = 0; i < 3; ++i) {
    ads->ChangeState();
    shown.push_back(ads->cur_AdType == AdType::STATIC ? "static" : "interstitial");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"static", "interstitial", "static"}));
  for (auto state : {AdConstants::States::OnMoreGames, AdConstants::States::Default}) {
    // Hidden before each quiet state, so that a panel left open by the pause states can't be
    // mistaken for one opened by this call.
    ads->AdsCounterPanel->setActive(false);
    AdConstants::currentState = state;
    ads->ChangeState();
    EXPECT_FALSE(ads->AdsCounterPanel->activeSelf());
  }
}

// ---- banners

TEST_F(AdControllerThreads, BannerShownTwiceLoadsOnceAndShowsTheExistingViewAfterwards) {
  installAds();
  makeManager([](AdController& a) { a.showBannerBackground = true; });
  startUp();
  int successes = 0;
  int key = 0;
  AdController::bannerLoadingSuccessfulMethod->add(&key, [&] { ++successes; });
  ads->ShowBannerAd();
  // The first load has not been settled yet, so this call must not start another.
  ads->ShowBannerAd();  // while it loads: only the placeholder frame
  EXPECT_EQ(logCount("------ REQUESTING BANNER AD -------"), 1);
  settle();
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(ads->IsBannerAdAvailable());
  ads->HideBannerAd();
  EXPECT_EQ(ads->bannerBGScript->bannerWidht, 0);
  // The hidden view is shown again without a new load, yet the success event is raised a second
  // time: successes goes from 1 to 2.
  ads->ShowBannerAd();
  EXPECT_EQ(successes, 2);
  EXPECT_GT(ads->bannerBGScript->bannerWidht, 0);
  AdController::bannerLoadingSuccessfulMethod->remove(&key);

  // With the kind switched off and the old view destroyed, ShowBannerAd() makes no view but still
  // gives the background a width.
  AdConstants::showBannerAd = false;
  ads->DestroyBannerAd(AdController::BannerAdTypes::BANNER);
  ads->ShowBannerAd();
  EXPECT_FALSE(ads->IsBannerAdAvailable());
  EXPECT_GT(ads->bannerBGScript->bannerWidht, 0);  // the placeholder frame
}

// The view exists as soon as it is requested, so IsNativeBannerAdAvailable() is true before the
// outcome of the load is known. The failure has to drop the view, or the next show would reuse a
// banner that has no ad.
TEST_F(AdControllerThreads, FailedNativeLoadForgetsTheViewAndTheNextShowMakesANewOne) {
  sads::AdsConfig config = instantAds();
  config.units[content::ad_units::kNativeBanner].fillRate = 0;
  config.units[content::ad_units::kNativeBanner].minLatencySeconds = 0;
  config.units[content::ad_units::kNativeBanner].maxLatencySeconds = 0;
  installAds(config);
  makeManager();
  startUp();
  ads->showNativeBannerAd();
  EXPECT_TRUE(ads->IsNativeBannerAdAvailable());
  settle();
  EXPECT_FALSE(ads->IsNativeBannerAdAvailable());
  EXPECT_TRUE(log.contains("------ LOAD FAILED NATIVE BANNER AD -------"));
  ads->showNativeBannerAd();
  EXPECT_TRUE(ads->IsNativeBannerAdAvailable());
}

TEST_F(AdControllerThreads, RatingOnceStopsThePrompt) {
  installAds();
  makeManager();
  int prompts = 0;
  int key = 0;
  AdController::reviewDialogMethod->add(&key, [&] { ++prompts; });
  ads->PromptRateMenu(true);
  EXPECT_EQ(prompts, 1);
  AdConstants::userHasRatedApp();
  // The fallback of 1 matters: an absent key would read as 1, so 0 proves that the rating was
  // stored.
  EXPECT_EQ(eng::Prefs::getInt("RATE_KEY", 1), 0);
  ads->PromptRateMenu(true);
  EXPECT_EQ(prompts, 1);
  AdController::reviewDialogMethod->remove(&key);
}

}  // namespace
}  // namespace gbtest
