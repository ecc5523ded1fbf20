// The HUD against the real ad manager with the simulated ads SDK (its callbacks come on the SDK's
// own thread, hence the suite's name): the analytics events, the banner swaps, the interstitial
// points under their switches and the doubled reward's request.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdControllerTestSupport.h"
#include "game/gameplay/GamePlayHud.h"
#include "game/gameplay/GamePlayHudTestSupport.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/currentSceneChangeDetails.h"
#include "services/ads/Ads.h"
#include "services/analytics/AnalyticsSystem.h"
#include "services/remote_config/RemoteConfigSystem.h"

namespace gb {
namespace {

namespace sads = services::ads;
namespace k = gb::keys;
using services::analytics::wasRecorded;

// Adds the gameplay HUD to the ad manager's fixture, so button presses travel through the real
// manager to the simulated SDK and back.
class GamePlayHudAdsThreads : public gbtest::AdControllerThreads {
 protected:
  // The base installs first; the remote configuration then starts without values, and \"Splash\"
  // is registered because the HUD's exits load it.
  void install(eng::Runtime& runtime) override {
    AdControllerThreads::install(runtime);
    services::remote_config::install(runtime, "");
    runtime.world().registerScene("Splash", [] { eng::SceneObject::create("SplashRoot"); });
  }

  // The ad manager started up in "MainMenu", then the gameplay scene with the HUD for the stored
  // episode 2, level 1; the HUD's first frame has run.
  GamePlayHud* startLevel() {
    installAds();
    makeManager();
    // Hands the manager its analytics object before start-up.
    ads->fbhandler = TessikAnalysisManager::Instance.get();
    startUp();
    // Must come before the scene loads, because the HUD reads the episode and level when it is
    // created.
    gbtest::storeLevel(2, 1, 1);
    GamePlayHud* hud = nullptr;
    loadScene("GamePlay 3-New", [&] { hud = gbtest::buildHud().hud; });
    step();
    settle();
    return hud;
  }

  static bool standardUp() { return sads::bannerShown(sads::BannerKind::Standard); }
  static bool nativeUp() { return sads::bannerShown(sads::BannerKind::MediumRectangle); }
  // A loaded interstitial asked for: the ad manager opens its pre-ad counter panel.
  bool interstitialAsked() const { return ads->AdsCounterPanel->activeSelf(); }
  // Closes the panel by hand, so that a later interstitialAsked() reports a new request and not
  // the old one.
  void dismissCounter() { ads->AdsCounterPanel->setActive(false); }
};

TEST_F(GamePlayHudAdsThreads, PauseAndResumeReportSwapTheBannersAndShowThePauseInterstitialUnderItsSwitch) {
  gbtest::setSwitches({{"PauseButtonAdActive", "true"}});
  GamePlayHud* hud = startLevel();
  ASSERT_TRUE(ads->IsInterstitialAdAvailable());
  EXPECT_TRUE(wasRecorded("Mode_2_Level_1_Start"));
  // Puts the standard banner up first, so the pause has something to swap for the rectangle.
  ads->ShowBannerAd();
  settle();
  ASSERT_TRUE(runUntil([] { return standardUp(); }));

  hud->OnPausePressed();
  EXPECT_TRUE(wasRecorded("Mode_2_Level_1_Pause"));
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0001f);
  EXPECT_TRUE(runUntil([] { return nativeUp() && !standardUp(); }));
  EXPECT_TRUE(interstitialAsked());
  dismissCounter();

  hud->OnResumePressed();
  EXPECT_TRUE(wasRecorded("Mode_2_Level_1_Resume"));
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_TRUE(runUntil([] { return standardUp() && !nativeUp(); }));

  // The same HUD must follow the new value, so the switch is read at each press and not kept from
  // creation.
  gbtest::setSwitches({{"PauseButtonAdActive", "false"}});
  hud->OnPausePressed();
  // Gives a wrongly requested interstitial time to show before the check below.
  runFor(0.5);
  settle();
  EXPECT_FALSE(interstitialAsked()) << "switch off: no pause interstitial";
  hud->OnResumePressed();
}

TEST_F(GamePlayHudAdsThreads, TheLevelCompleteDialogReportsTheWinOnALaterFrameAndShowsItsInterstitial) {
  gbtest::setSwitches({{"LevelCompleteAdActive", "true"}});
  GamePlayHud* hud = startLevel();
  ASSERT_TRUE(ads->IsInterstitialAdAvailable());
  hud->ShowLevelCompleteDialog();
  EXPECT_FALSE(interstitialAsked());
  EXPECT_FALSE(wasRecorded("Mode_2_Level_1_Win")) << "sent after the zero wait";
  step();
  EXPECT_TRUE(wasRecorded("Mode_2_Level_1_Win"));
  EXPECT_TRUE(hud->LevelComplete->activeSelf());
  EXPECT_TRUE(interstitialAsked());
  dismissCounter();
  EXPECT_TRUE(runUntil([] { return nativeUp() && !standardUp(); }));
  // The stored level 1 was also the furthest, so the win moves the episode's progress from 1 to 2.
  EXPECT_EQ(eng::Prefs::getInt(k::clearLevelsModeKey(2), 0), 2);
}

TEST_F(GamePlayHudAdsThreads, TheDoubledRewardAsksForTheConfirmedVideoAndTheManagersGrantPaysOnce) {
  GamePlayHud* hud = startLevel();
  hud->ShowLevelCompleteDialog();
  step();
  // The level's own reward is already paid, so the doubling below adds 1000 to reach 2000.
  ASSERT_EQ(eng::Prefs::getInt(k::kCoins, 0), 1000);

  // Only asks: Reward2x marks the request as pending, and no coins move until the manager grants
  // it.
  hud->TwoXreward();
  EXPECT_TRUE(hud->Reward2x);
  EXPECT_EQ(ads->RewardConfirmationText->text,
            "Are You Sure You Want To Watch Reward Video Ad ? \n To Double Your Reward");
  EXPECT_TRUE(ads->RewardConfirmationPanel->activeSelf());

  ads->RewardUser();  // the manager's decision after an ad watched to the end
  EXPECT_FALSE(hud->Reward2x);
  EXPECT_EQ(eng::Prefs::getInt(k::kCoins, 0), 2000);
  EXPECT_EQ(hud->LevelWinReward->text, "2000");
  EXPECT_FALSE(hud->TwoXRewardButton->getComponent<eng::UiButton>()->interactable);
  // The first grant cleared Reward2x, so this one finds no pending request and the coins stay at
  // 2000.
  ads->RewardUser();
  EXPECT_EQ(eng::Prefs::getInt(k::kCoins, 0), 2000) << "no second grant without a new request";
}

// Next stores a higher level as it leaves, yet its event must still name level 1, so the name has
// to be made from the level that was played.
TEST_F(GamePlayHudAdsThreads, EveryExitReportsWithTheLevelJustPlayed) {
  struct Row {
    std::function<void(GamePlayHud&)> press;
    const char* event;
  };
  const Row rows[] = {
      {[](GamePlayHud& h) { h.OnRestartPressed(); }, "Mode_2_Level_1_Restart"},
      {[](GamePlayHud& h) { h.OnHomePressed(); }, "Mode_2_Level_1_BackToHome"},
      {[](GamePlayHud& h) { h.OnNextPressed(); }, "Mode_2_Level_1_Next"},
  };
  // Started once for the whole table, since this also starts the ad manager; the later rows only
  // reload the gameplay scene.
  GamePlayHud* hud = startLevel();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    // Puts back the level that a press may have moved, before the next HUD reads it.
    eng::Prefs::setInt(k::kSelectedLevel, 1);
    if (!hud) {
      loadScene("GamePlay 3-New", [&] { hud = gbtest::buildHud().hud; });
      step();
    }
    row.press(*hud);
    EXPECT_TRUE(wasRecorded(row.event));
    step();
    EXPECT_EQ(eng::Scenes::activeName(), "Splash");
    // The HUD went with its scene when \"Splash\" loaded, so the pointer is dropped and the next
    // row builds another.
    hud = nullptr;
  }
}

}  // namespace
}  // namespace gb
