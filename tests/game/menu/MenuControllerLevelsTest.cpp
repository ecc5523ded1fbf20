/*
 * Checks how stored progress turns into the layout of five level buttons and what pressing one of
 * them does. The tests write an episode's furthest open level to the preferences, enter the menu
 * and compare a text form of the buttons with the expected one. Laying out also stores the
 * selected level, which a later play uses if no button is pressed. A start is a sequence that
 * takes effect a frame later, so the tests look both before and after a step.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "game/menu/MenuController.h"
#include "game/menu/MenuControllerTestSupport.h"

namespace gb {
namespace {

using gbtest::MenuControllerTest;
namespace k = gb::keys;

TEST_F(MenuControllerTest, RefreshTable) {
  struct Row {
    int open;
    const char* layout;
    int selected;
  };
  // The open level n gets the star, those before it C, the one after it R and the rest L. Open 2
  // gives "C+ C+ *+ R+ L-"; at 4 the star is on the last button and no R is left.
  const Row rows[] = {
      {0, "*+ R+ L- L- L-", 0},
      {1, "C+ *+ R+ L- L-", 1},
      {2, "C+ C+ *+ R+ L-", 2},
      {3, "C+ C+ C+ *+ R+", 3},
      {4, "C+ C+ C+ C+ *+", 4},
      // Not written by the game: held within the five buttons.
      {7, "C+ C+ C+ C+ *+", 4},
      {-3, "*+ R+ L- L- L-", 0},
  };
  MenuController* m = enterAgain();
  for (const Row& row : rows) {
    eng::Prefs::setInt(k::clearLevelsModeKey(1), row.open);
    // 99 is no valid level, so a refresh that failed to write the selection would show up here.
    eng::Prefs::setInt(k::kSelectedLevel, 99);
    log.clear();
    m->checkClearLevels();
    EXPECT_EQ(levelLayout(*m), row.layout) << "open " << row.open;
    EXPECT_EQ(storedInt(k::kSelectedLevel), row.selected) << "open " << row.open;
    // The message is expected exactly when the stored value had to be limited, as with 7, which
    // becomes 4, and -3, which becomes 0.
    EXPECT_EQ(log.contains("stored furthest open level"), row.open != row.selected) << "open " << row.open;
  }
}

TEST_F(MenuControllerTest, FreshInstallationLaysOutEpisodeOneWithLevelZeroOpen) {
  MenuController* m = loadMenu();
  step();
  EXPECT_EQ(levelLayout(*m), "*+ R+ L- L- L-");
  EXPECT_EQ(storedInt(k::kSelectedLevel), 0);
}

TEST_F(MenuControllerTest, ChoosingAnEpisodeLaysOutItsOwnProgress) {
  eng::Prefs::setInt(k::clearLevelsModeKey(1), 3);
  MenuController* m = enterAgain();
  EXPECT_EQ(levelLayout(*m), "C+ C+ C+ *+ R+");

  // The panels are switched by hand because gotoLevelSelection() changes panels only if the
  // episode panel is showing.
  m->mainPnl->setActive(false);
  m->EpisodeSelectionPanel->setActive(true);
  m->gotoLevelSelection(2);
  EXPECT_EQ(storedInt(k::kMode), 2);
  EXPECT_EQ(levelLayout(*m), "*+ R+ L- L- L-") << "episode 1's progress opens nothing in episode 2";
  EXPECT_EQ(shownPanels(*m), "level");
  m->exitBtnAction();
  EXPECT_EQ(shownPanels(*m), "episode");

  m->EpisodeSelectionPanel->setActive(false);
  m->gotoLevelSelection(1);  // the episode panel is hidden: stored and laid out, no panel change
  EXPECT_EQ(storedInt(k::kMode), 1);
  EXPECT_EQ(levelLayout(*m), "C+ C+ C+ *+ R+");
  // The episode panel was hidden by hand and nothing took its place, so no panel is left.
  EXPECT_EQ(shownPanels(*m), "");
}

TEST_F(MenuControllerTest, LevelButtonsStartTheirLevelThroughSplashUnlessTheyOfferAVideo) {
  struct Row {
    int open;
    int pressed;
    bool switchOn;
    bool starts;
    int selected;
  };
  const Row rows[] = {
      {2, 1, false, true, 1},  // a cleared level starts that level
      {2, 2, true, true, 2},   // the current level, with an interstitial owed
      {2, 3, true, false, 2},  // the reward-video offer: nothing starts (no ad manager here)
      {0, 0, false, true, 0},  // level 0 always starts
      {4, 0, false, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("open " + std::to_string(row.open) + ", pressed " + std::to_string(row.pressed));
    // These details are static and keep the values of the row before, so they are reset for each
    // row.
    currentSceneChangeDetails::sceneName = "MainMenu";
    currentSceneChangeDetails::ShowAd = false;
    setSwitches({{"LevelsButtonAdActive", row.switchOn ? "true" : "false"}});
    eng::Prefs::setInt(k::clearLevelsModeKey(1), row.open);
    MenuController* m = enterAgain();
    m->selectLevelBtn(row.pressed);
    // Entering the menu has already selected the open level. A start replaces it with the pressed
    // one (open 4, pressed 0 gives 0), while the offer leaves it at 2.
    EXPECT_EQ(storedInt(k::kSelectedLevel), row.selected);
    EXPECT_EQ(currentSceneChangeDetails::sceneName.get(), "MainMenu") << "the sequence waits one frame";
    step();
    EXPECT_EQ(eng::Scenes::activeName(), row.starts ? "Splash" : "MainMenu");
    EXPECT_EQ(currentSceneChangeDetails::sceneName.get(), row.starts ? "GamePlay 3-New" : "MainMenu");
    // An ad becomes owed if a level starts and the switch is on; the third row has the switch on
    // but starts nothing, so it owes none.
    EXPECT_EQ(currentSceneChangeDetails::ShowAd.get(), row.starts && row.switchOn);
    if (!row.starts) {
      EXPECT_FALSE(m->RewardUnlockLevel) << "without an ad manager the offer does nothing";
    }
  }
}

TEST_F(MenuControllerTest, PlayAfterARefreshStartsTheFurthestOpenLevelAndNeverClearsAnOwedAd) {
  eng::Prefs::setInt(k::clearLevelsModeKey(1), 3);
  currentSceneChangeDetails::ShowAd = true;  // owed by an earlier point
  MenuController* m = enterAgain();
  // No level button is pressed first, so the level comes from the selection that the refresh
  // stored, here 3. The ad owed from before must survive the start.
  m->gotoGamePlay();
  step();
  EXPECT_EQ(eng::Scenes::activeName(), "Splash");
  EXPECT_EQ(storedInt(k::kSelectedLevel), 3);
  EXPECT_TRUE(currentSceneChangeDetails::ShowAd.get());
}

}  // namespace
}  // namespace gb
