// The menu against the real ad manager with the simulated ads SDK (its callbacks come on the
// SDK's own thread, hence the suite's name).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/ads/AdControllerTestSupport.h"
#include "game/menu/MenuController.h"
#include "game/menu/MenuControllerTestSupport.h"
#include "services/ads/Ads.h"
#include "services/analytics/AnalyticsSystem.h"

namespace gb {
namespace {

namespace sads = services::ads;
namespace k = gb::keys;

// The tests share one order: install the ads, set switches or preferences, load the scene, run a
// frame and call settle(). settle() is called again after longer runs, before ad state or panels
// are read, because callbacks arrive on another thread.
class MenuControllerAdsThreads : public gbtest::AdControllerThreads {
 protected:
  void install(eng::Runtime& runtime) override {
    AdControllerThreads::install(runtime);
    services::remote_config::install(runtime, "");
  }

  // "MainMenu" with the ad manager (its dialogs under it), an analytics reporter and the menu.
  MenuController* loadMenuWithAds() {
    // Connectivity is switched on before the scene loads, so the manager and the menu find it set
    // from their first frame.
    AdConstants::isInternetAvaialble = true;
    MenuController* menu = nullptr;
    loadScene("MainMenu", [&] {
      buildManager();
      menu = eng::SceneObject::create("MenuController")->addComponent<MenuController>();
      gbtest::buildMenuObjects(*menu);
    });
    return menu;
  }

  static void setSwitches(std::map<std::string, std::string> values) {
    services::remote_config::RemoteConfig::defaultInstance().setDefaults(std::move(values));
  }

  // The first entry of a run with the app-open switch as given, up to 7.1 s.
  void firstEntryUpToTheOffer(bool switchOn) {
    installAds();
    // The switch is in place before the menu exists, so the first entry already runs with the
    // value under test.
    setSwitches({{"First_Time_AppOpenAdActive", switchOn ? "true" : "false"}});
    MenuController* m = loadMenuWithAds();
    step();
    settle();
    // One request is expected whatever the switch says; the switch decides about showing the ad,
    // not about loading it.
    EXPECT_EQ(logCount("---------- REQUESTING OPEN ADS ----------"), 1);
    ASSERT_TRUE(ads->IsAdAvailable());
    // With the one frame above this ends near 6.82 s, before the offer at 7 s, when nothing may be
    // on screen. The next 0.3 s lead to about 7.12 s, just after it.
    runFor(6.8);
    settle();
    EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);
    runFor(0.3);
    settle();
    EXPECT_EQ(gbtest::MenuControllerTest::shownPanels(*m), "loading");
    // The flag is down in both cases, so an offer withheld by the switch also uses up the run's
    // single chance.
    EXPECT_FALSE(MenuController::ShowAppOpenOnceOnly);
  }
};

TEST_F(MenuControllerAdsThreads, AppOpenIsOfferedAt7sWithItsSwitch) {
  firstEntryUpToTheOffer(true);
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::AppOpen);
  // The ad is closed and its callbacks are let through, so the test does not end with a
  // full-screen ad still open.
  sads::closeFullScreen();
  settle();
}

TEST_F(MenuControllerAdsThreads, AppOpenIsRequestedButNotOfferedWithoutItsSwitch) {
  firstEntryUpToTheOffer(false);
  EXPECT_EQ(sads::fullScreenFormat(), sads::FullScreenFormat::None);
}

TEST_F(MenuControllerAdsThreads, RewardRequestsSetTheirFlagAndAskForTheConfirmedVideo) {
  installAds();
  MenuController* m = loadMenuWithAds();
  step();
  settle();
  struct Row {
    std::function<void()> request;
    // A pointer to member lets the loop check a different flag of the same menu for each row.
    bool MenuController::*flag;
    const char* text;
  };
  // The third row presses level 1 because nothing is stored: level 0 is then the current one and
  // the button after it carries the video offer.
  const Row rows[] = {
      {[m] { m->WatchVideoForCoins(); }, &MenuController::RewardVideoCoins,
       "Are You Sure You Want To Watch Reward Video Ad ? \n To Get 500 Coins"},
      {[m] { m->WatchVideoForCharacterUnlock(); }, &MenuController::RewardVideoCharacter,
       "Are You Sure You Want To Watch Reward Video Ad ? \n To Unlock This Character"},
      {[m] { m->selectLevelBtn(1); }, &MenuController::RewardUnlockLevel,
       "Are You Sure You Want To Watch Reward Video Ad ? \n To Unlock This Level"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Panel and flags are cleared for each row, so a request cannot pass on what the row before
    // left behind.
    ads->RewardConfirmationPanel->setActive(false);
    m->RewardVideoCoins = m->RewardVideoCharacter = m->RewardUnlockLevel = false;
    row.request();
    EXPECT_TRUE(m->*row.flag);
    EXPECT_EQ(ads->RewardConfirmationText->text, row.text);
    EXPECT_TRUE(ads->RewardConfirmationPanel->activeSelf());
  }
  EXPECT_EQ(eng::Scenes::activeName(), "MainMenu");
}

TEST_F(MenuControllerAdsThreads, TheManagersGrantAndRefusalReachTheMenuAndTheButtonsReportToAnalytics) {
  installAds();
  // Progress 1 in episode 2 makes level 1 current and level 2 the video offer, which the refusal
  // further down relies on. It is stored before the menu loads.
  eng::Prefs::setInt(k::clearLevelsModeKey(2), 1);
  MenuController* m = loadMenuWithAds();
  step();
  settle();
  // The loading panel has to give way to the main panel before the buttons are used.
  runFor(13.1);
  settle();
  ASSERT_EQ(gbtest::MenuControllerTest::shownPanels(*m), "main");

  m->gotoVahicleSelection();
  EXPECT_TRUE(services::analytics::wasRecorded("PlayButton_in_MainMenu"));
  // Two steps forward from character 0 select index 2. Preferences count from zero, the analytics
  // event from one, hence characterKey(2) next to "Character_3".
  m->NextCharacter();
  m->NextCharacter();
  m->WatchVideoForCharacterUnlock();
  // The grant has to find the flag that the request raised: it unlocks the selected character and
  // lowers the flag again.
  ads->RewardUser();
  EXPECT_FALSE(m->RewardVideoCharacter);
  EXPECT_EQ(eng::Prefs::getInt(k::characterKey(2), 0), 1);
  EXPECT_TRUE(services::analytics::wasRecorded("Character_3_Unlocked_With_Reward"));

  m->selectVahicleBtn();
  m->gotoLevelSelection(2);
  EXPECT_TRUE(services::analytics::wasRecorded("Mode_2_Selected"));
  m->selectLevelBtn(2);  // the reward-video offer of episode 2
  ads->DeclineRewardedAd();
  EXPECT_FALSE(m->RewardUnlockLevel);
  EXPECT_EQ(eng::Prefs::getInt(k::clearLevelsModeKey(2), 0), 1) << "a refused video opens nothing";
  // The layout still matches progress 1: level 0 cleared, level 1 current, level 2 on offer. A
  // grant would have moved all three along by one.
  EXPECT_EQ(gbtest::MenuControllerTest::levelLayout(*m), "C+ *+ R+ L- L-");

  m->WatchVideoForCoins();
  ads->RewardUser();
  EXPECT_EQ(eng::Prefs::getInt(k::kCoins, 0), 1500);
}

}  // namespace
}  // namespace gb
