// The reward flow: confirmation, fresh load and counter, the choice of the kind, the decision
// after the close and the grant or refusal at the receiver of the active scene — with the SDK
// calling back on its own thread.
#include <gtest/gtest.h>

#include <random>

#include "content/ads/AdUnits.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "game/ads/AdControllerTestSupport.h"

namespace gbtest {
namespace {

using gb::AdConstants;
using gb::AdController;
using AdType = AdController::AdType;
namespace sads = services::ads;

// Splits a reward request into two steps: askForCoins leaves it waiting at the confirmation panel,
// and confirmAndCount takes it on to the point where an ad is chosen and shown. SDK callbacks
// arrive from another thread, so settle() has to follow each load, show or close before the test
// relies on its outcome.
class RewardFlowThreads : public AdControllerThreads {
 protected:
  // The menu's coin button: pending flag, question, confirmation panel.
  void askForCoins() {
    // Set before the ad is asked for: this flag marks the reward as pending, and the tests read
    // its clearing as the end of the request.
    menu->RewardVideoCoins = true;
    ads->RewardConfirmationText->text =
        "Are You Sure You Want To Watch Reward Video Ad ? \n To Get 500 Coins";
    ads->ShowAd(AdType::REWARDED_INTERSTITIAL);
  }
  // The panel's confirm control, then the reward counter's end once the fresh load is in.
  void confirmAndCount() {
    ads->RewardConfirmationPanel->setActive(false);
    ads->ShowRewardedAdWithOrWithoutConfirmatation(false);
    // The fresh load started by the line above must be in before CheckWhichAdToShow picks from
    // what is loaded.
    settle();
    ads->RewardAdsCounter->setActive(false);
    ads->CheckWhichAdToShow();
    settle();
  }
};

TEST_F(RewardFlowThreads, WatchedToTheEndGrantsOnceAQuarterSecondAfterTheClose) {
  installAds();
  makeManager();
  startUp();
  askForCoins();
  EXPECT_TRUE(ads->RewardConfirmationPanel->activeSelf());
  settle();
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);  // nothing before confirm

  ads->RewardConfirmationPanel->setActive(false);
  ads->ShowRewardedAdWithOrWithoutConfirmatation(false);
  EXPECT_TRUE(ads->RewardAdsCounter->activeSelf());
  EXPECT_EQ(ads->RewardedAdTypeToShow, "RewardedInterstitial");
  settle();
  ads->CheckWhichAdToShow();
  settle();
  ASSERT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::RewardedInterstitial);
  // The kind just shown is remembered, and the next request alternates from it when both kinds are
  // loaded.
  EXPECT_EQ(AdConstants::previousRewardedAdShown.get(),
            AdConstants::RewardedAdsShowState::RewardedInterstitial);

  ASSERT_TRUE(sads::watchToEnd());
  settle();
  // Watching to the end only marks the reward as earned. The grant has to wait for the close.
  EXPECT_TRUE(AdConstants::sawRewarded);
  ASSERT_TRUE(sads::closeFullScreen());
  settle(1);
  EXPECT_EQ(menu->grants, 0);  // the decision waits delayForGaveReward of real time
  // Longer than the quarter-second delay, so the decision has been made by the next line.
  runFor(0.3);
  EXPECT_EQ(menu->grants, 1);
  EXPECT_EQ(menu->coins, 500);
  // Cleared with the grant, so a later ad that is closed early cannot profit from this one.
  EXPECT_FALSE(AdConstants::sawRewarded);
  // An extra second in which a second grant or a late refusal would show up.
  runFor(1);
  EXPECT_EQ(menu->grants, 1);
  EXPECT_EQ(menu->refusals, 0);
  EXPECT_TRUE(services::analytics::wasRecorded("Ads_Analysis",
                                               {{eng::Application::version(), "REWARDED_INTERSTITIAL"}}));
}

TEST_F(RewardFlowThreads, ClosedEarlyRefusesAndAddsNothing) {
  installAds();
  makeManager();
  startUp();
  askForCoins();
  confirmAndCount();
  ASSERT_NE(sads::fullScreenFormat(), sads::FullScreenFormat::None);
  // Closed without watchToEnd, so nothing was marked as earned and the delayed decision turns into
  // a refusal.
  sads::closeFullScreen();
  settle();
  runFor(0.3);
  EXPECT_EQ(menu->refusals, 1);
  EXPECT_EQ(menu->coins, 0);
  EXPECT_FALSE(menu->RewardVideoCoins);
}

TEST_F(RewardFlowThreads, BothKindsLoadedAlternateBetweenRequests) {
  installAds();
  makeManager();
  startUp();
  std::vector<sads::FullScreenFormat> shown;
  for (int i = 0; i < 2; ++i) {
    ads->RequestAndLoadRewardedAd();  // keep a rewarded ad ready beside the fresh rewarded interstitial
    settle();
    askForCoins();
    confirmAndCount();
    shown.push_back(sads::fullScreenFormat());
    sads::watchToEnd();
    settle();
    sads::closeFullScreen();
    settle();
    runFor(0.3);
  }
  // The first request takes the rewarded interstitial. The second finds both kinds loaded and
  // takes the other one.
  EXPECT_EQ(shown, (std::vector<sads::FullScreenFormat>{sads::FullScreenFormat::RewardedInterstitial,
                                                        sads::FullScreenFormat::Rewarded}));
  EXPECT_EQ(menu->grants, 2);
}

TEST_F(RewardFlowThreads, NothingLoadedRunsTheNoAdPathOnceAndShowsTheNotice) {
  sads::AdsConfig config = instantAds();
  // A fill rate of 0 makes each load of this unit fail, and zero latency brings the failure in
  // before the choice is made.
  config.units[content::ad_units::kRewardedInterstitial].fillRate = 0;
  config.units[content::ad_units::kRewardedInterstitial].minLatencySeconds = 0;
  config.units[content::ad_units::kRewardedInterstitial].maxLatencySeconds = 0;
  installAds(config);
  rt().resources().registerPrefab("Notice/rewardedAdNotAvailable", [](eng::SceneObject& root) {
    eng::SceneObject::create("NoVideoNotice", &root);
  });
  // The prefab must be registered before this point, because the manager's setup looks it up by
  // name.
  makeManager([](AdController& a) {
    a.rewardedAdNotAvailable = eng::Resources::loadPrefab("Notice/rewardedAdNotAvailable");
  });
  startUp();
  askForCoins();
  confirmAndCount();
  ads->showNoRewardedAdDialog();  // asked twice within the wait: runs once
  runFor(0.3);
  EXPECT_EQ(logCount("------ NO REWARDED AD AVAILABLE -------"), 1);
  EXPECT_EQ(logCount("Ad Not Available"), 1);
  EXPECT_EQ(menu->refusals, 1);
  EXPECT_TRUE(services::analytics::wasRecorded("Ads_Analysis", {{eng::Application::version(), "NO_REWARD"}}));
  EXPECT_NE(rt().world().findByPath("//NoVideoNotice"), nullptr);
  runFor(10);
  EXPECT_EQ(rt().world().findByPath("//NoVideoNotice"), nullptr);  // the notice lasts 10 s
}

TEST_F(RewardFlowThreads, NoNetworkRefusesThePendingRewardInsteadOfKeepingIt) {
  installAds();
  makeManager();
  startUp();
  askForCoins();
  // The network goes away after the request is pending, so there is a reward that has to be
  // refused.
  eng::Web::setReachability(eng::NetworkReachability::NotReachable);
  ads->canShowAds = true;
  ads->ShowRewardedInterstitialAd();
  EXPECT_FALSE(ads->RewardAdsCounter->activeSelf());
  EXPECT_FALSE(menu->RewardVideoCoins);
  // The refusal comes within the call: no ad was opened, so there is no close and no delay to wait
  // for.
  EXPECT_EQ(menu->refusals, 1);
}

TEST_F(RewardFlowThreads, DeclineClosesThePanelAndRefuses) {
  installAds();
  makeManager();
  startUp();
  askForCoins();
  ads->DeclineRewardedAd();
  EXPECT_FALSE(ads->RewardConfirmationPanel->activeSelf());
  EXPECT_FALSE(menu->RewardVideoCoins);
  // Declining refuses at once too, without the delay that follows a closed ad.
  EXPECT_EQ(menu->refusals, 1);
}

TEST_F(RewardFlowThreads, GameplaySceneGoesToTheHudAndOtherScenesToNobody) {
  installAds();
  makeManager();
  startUp();
  TestHudReceiver* hud = nullptr;
  // The name of the active scene decides who receives the outcome; a gameplay scene leads to the
  // HUD receiver.
  loadScene("GamePlay 3-New",
            [&] { hud = eng::SceneObject::create("Hud")->addComponent<TestHudReceiver>(); });
  hud->Reward2x = true;
  // Grant and refusal are called directly, without an ad, so only the choice of receiver is
  // tested.
  ads->GaveReward();
  EXPECT_EQ(hud->grants, 1);
  hud->Reward2x = true;
  ads->CancelRewardedAd();
  EXPECT_EQ(hud->refusals, 1);
  EXPECT_FALSE(hud->Reward2x);

  TestMenuReceiver* elsewhere = nullptr;
  loadScene("Splash",
            [&] { elsewhere = eng::SceneObject::create("Menu")->addComponent<TestMenuReceiver>(); });
  // A menu receiver with a pending reward is present, yet in this scene neither outcome reaches
  // it: being there is not enough, the scene has to match.
  elsewhere->RewardVideoCoins = true;
  ads->GaveReward();
  ads->CancelRewardedAd();
  EXPECT_EQ(elsewhere->grants + elsewhere->refusals, 0);
}

// ---- many orders of SDK events

// Each run: a random SDK (fill, show failures, duplicated or reordered callbacks) and several
// reward requests, each confirmed or declined, watched or closed early, with focus changes in
// between. Every request must end, within a few seconds, with exactly one grant (only when the
// ad was watched to its end) or one refusal, and nothing more afterwards.
class RewardOrdersThreads : public RewardFlowThreads, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RewardOrdersThreads, PendingRewardIsGrantedOnceOrRefusedNeverTwiceNeverStuck) {
  // The same seed drives the test's choices and, through config.seed, the SDK's, so a failing
  // parameter can be run again with the same choices. Thread timing may still differ.
  std::mt19937 rng(GetParam());
  // Each call uses up random numbers, so adding or moving one changes every later choice for the
  // same seed.
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  sads::AdsConfig config = instantAds();
  config.seed = GetParam();
  for (const char* unit : {content::ad_units::kRewarded, content::ad_units::kRewardedInterstitial}) {
    sads::UnitConfig& u = config.units[unit];
    // About 20 % of the units never fill, 40 % fill half of their requests and 40 % fill all of
    // them.
    u.fillRate = chance(0.2) ? 0 : (chance(0.5) ? 0.5 : 1);
    u.minLatencySeconds = u.maxLatencySeconds = 0;
    u.showFailureRate = chance(0.3) ? 0.3 : 0;
  }
  config.faults.duplicate = chance(0.4);
  config.faults.outOfOrder = chance(0.4);
  installAds(config, /*mainThreadCallbacks=*/false);
  // Takes one of the values 0 to 2, so the rule for choosing the kind of ad varies between seeds
  // as well.
  makeManager([&](AdController& a) { a.rewardMethod = static_cast<AdController::RewardsMethod>(rng() % 3); });
  startUp();

  for (int request = 0; request < 6; ++request) {
    SCOPED_TRACE("request " + std::to_string(request));
    // The receiver's counters run on across the six requests, so each request is judged by its own
    // difference.
    const int grantsBefore = menu->grants, refusalsBefore = menu->refusals;
    if (chance(0.3)) ads->RequestAndLoadRewardedAd();
    askForCoins();
    bool watched = false;
    if (chance(0.15)) {
      ads->DeclineRewardedAd();
    } else {
      ads->RewardConfirmationPanel->setActive(false);
      ads->ShowRewardedAdWithOrWithoutConfirmatation(false);
      settle();
      ads->RewardAdsCounter->setActive(false);
      ads->CheckWhichAdToShow();
      // An ad may never appear, because the load or the show failed. The wait then simply ends,
      // and the request still has to finish with a refusal.
      runUntil([] { return sads::fullScreenFormat() != sads::FullScreenFormat::None; }, 0.2);
      if (chance(0.3)) {
        rt().setFocus(false);
        step();
        rt().setFocus(true);
      }
      if (sads::fullScreenFormat() != sads::FullScreenFormat::None) {
        // Stays false unless an ad was really on screen, so a declined or failed request is
        // expected to grant nothing.
        watched = chance(0.6);
        if (watched) sads::watchToEnd();
        // Leaves 0 to 3 frames between the earned reward and the close, so with 0 both reach the
        // game almost together.
        step(static_cast<int>(rng() % 4));
        sads::closeFullScreen();
      }
    }
    // Both conditions are needed: the receiver has cleared its pending flag, and the manager has
    // no delayed decision left that could still act.
    const bool ended = runUntil([&] { return !menu->RewardVideoCoins && !ads->decisionPending(); }, 3);
    // Stops the run here, because a request left open would spill its outcome into the counts of
    // the next one.
    ASSERT_TRUE(ended) << "the reward request never ended";
    runFor(1);  // nothing more may arrive for this request
    const int grants = menu->grants - grantsBefore, refusals = menu->refusals - refusalsBefore;
    EXPECT_EQ(grants + refusals, 1) << "grants " << grants << ", refusals " << refusals;
    if (watched)
      EXPECT_EQ(grants, 1);
    else
      EXPECT_EQ(grants, 0);
    // An ad still on screen would block or confuse the request that follows.
    EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);
  }
}

// The upper bound is not included: seeds 1 to 40 give 40 runs of six requests each.
INSTANTIATE_TEST_SUITE_P(Seeds, RewardOrdersThreads, ::testing::Range(1u, 41u));

}  // namespace
}  // namespace gbtest
