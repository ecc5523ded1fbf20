/*
 * Covers the menu's start-up, its panel navigation, its links and its hand-over to the sound
 * manager. Loading the menu already touches the preferences and the first step() runs the start
 * step, so stored values and static flags that matter to the start are set before loading. The
 * flag firstOpen decides between the timed splash and loading sequence and going straight to the
 * main panel; enterAgain() clears it for tests that need a ready menu. Navigation shows and hides
 * panel objects, which shownPanels() turns into a list of names to compare.
 */
#include "game/menu/MenuController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "game/audio/soundManager.h"
#include "game/menu/MenuControllerTestSupport.h"

namespace gb {
namespace {

using gbtest::MenuControllerTest;
namespace k = gb::keys;

// The checks bracket each change: the splash is still up 6.9 s after the first frame and gone at
// 7.1 s, and loading is still up at 12.9 s and gone at 13.1 s.
TEST_F(MenuControllerTest, FirstStartShowsSplashFor7sThenLoadingFor6sThenMainWith1000Coins) {
  MenuController* m = loadMenu();
  EXPECT_EQ(storedInt(k::kCoins), 1000) << "the first-start grant runs at creation";
  EXPECT_EQ(storedInt(k::kFirtTime), 1);
  EXPECT_EQ(storedInt(k::kWasFirstTime), 1);

  step();  // first frame: the start step
  EXPECT_FALSE(currentSceneChangeDetails::firstOpen);
  EXPECT_EQ(shownPanels(*m), "splash");
  runFor(6.9);
  EXPECT_EQ(shownPanels(*m), "splash");
  runFor(0.2);
  EXPECT_EQ(shownPanels(*m), "loading");
  EXPECT_FALSE(MenuController::ShowAppOpenOnceOnly) << "the offer is used up even without an ad manager";
  runFor(5.8);
  EXPECT_EQ(shownPanels(*m), "loading");
  runFor(0.2);
  EXPECT_EQ(shownPanels(*m), "main");
  EXPECT_EQ(coinTexts(*m), "1000/1000/1000");
  EXPECT_FALSE(shown(m->warnningEnoughCoinVahicleTxt));
  EXPECT_FALSE(eng::Input::cursorLocked());
  EXPECT_TRUE(eng::Input::cursorVisible());
}

TEST_F(MenuControllerTest, ASecondStartOfTheInstallationKeepsTheCoinsAndAnAppRestartRunsTheStartUpAgain) {
  loadMenu();
  eng::Prefs::setInt(k::kCoins, 4200);
  // Stored preferences survive this, but the static flags start over. A plain loadMenu() follows,
  // because enterAgain() would clear firstOpen and skip the splash.
  restart();
  MenuController* m = loadMenu();
  EXPECT_EQ(storedInt(k::kCoins), 4200) << "no second grant";
  step();
  EXPECT_EQ(shownPanels(*m), "splash") << "the flags start again after a restart";
}

TEST_F(MenuControllerTest, LaterEntryShowsMainAtOnceWithTheCurrentCoins) {
  MenuController* m = enterAgain(2500);
  EXPECT_EQ(shownPanels(*m), "main");
  EXPECT_EQ(coinTexts(*m), "2500/2500/2500");
  // 14 s outlast the 7 s + 6 s of the start-up, so its timers would have fired by now.
  runFor(14);
  EXPECT_EQ(shownPanels(*m), "main") << "no start-up sequence runs";
}

TEST_F(MenuControllerTest, ReturnAskingForEpisodesOpensTheEpisodePanelOnce) {
  currentSceneChangeDetails::GotoModesFromGameplay = true;
  MenuController* m = enterAgain();
  EXPECT_EQ(shownPanels(*m), "episode");
  EXPECT_FALSE(currentSceneChangeDetails::GotoModesFromGameplay);

  // firstOpen is still false, so this plain load counts as another later entry; the request for
  // episodes was used up by the first one.
  m = loadMenu();
  step();
  EXPECT_EQ(shownPanels(*m), "main");
}

TEST_F(MenuControllerTest, BackActionTable) {
  MenuController* m = enterAgain();
  struct Row {
    const char* from;
    int wasFirstTime;
    const char* to;
  };
  // Each row gives the shown panels, the stored kWasFirstTime and the panels expected after one
  // back press. On the main panel, back opens the exit panel when the key is 1 and does nothing
  // when it is 0.
  const Row rows[] = {
      {"main", 1, "exit"},
      {"main", 0, "main"},
      {"vehicle", 1, "main"},
      {"level", 1, "episode"},
      {"settings", 1, "main"},
      {"episode", 1, "vehicle"},
      {"exit", 1, "main"},
      {"", 1, ""},
      {"main vehicle", 1, "vehicle exit"},  // the main panel's row is tested first
  };
  const std::pair<std::string, eng::Ref<eng::SceneObject>> panels[] = {
      {"main", m->mainPnl},         {"vehicle", m->VahicleSelectPnl}, {"episode", m->EpisodeSelectionPanel},
      {"level", m->LevelSelectPnl}, {"settings", m->settingPnl},      {"exit", m->ExitPanel}};
  for (const Row& row : rows) {
    // The spaces on both sides make find() match whole words: " main vehicle " contains both "
    // main " and " vehicle ", and the empty row matches no panel.
    const std::string from = std::string(" ") + row.from + " ";
    for (const auto& [name, panel] : panels)
      panel->setActive(from.find(" " + name + " ") != std::string::npos);
    // Written after enterAgain(), which stores 1. The menu reads the key at the back press, so one
    // menu can serve all the rows.
    eng::Prefs::setInt(k::kWasFirstTime, row.wasFirstTime);
    m->exitBtnAction();
    EXPECT_EQ(shownPanels(*m), row.to) << "back from '" << row.from << "'";
  }
}

// Browsing moves on to vehicle 2 without storing it, so going back has to return to the stored
// vehicle 1.
TEST_F(MenuControllerTest, BackFromEpisodesShowsTheSelectedVehicleAgain) {
  eng::Prefs::setInt(k::kSelectedPlayer, 1);
  MenuController* m = enterAgain();
  m->NextCharacter();
  m->mainPnl->setActive(false);
  m->EpisodeSelectionPanel->setActive(true);
  m->exitBtnAction();
  EXPECT_EQ(shownPanels(*m), "vehicle");
  EXPECT_EQ(m->shownVehicle(), 1);
  EXPECT_EQ(shownVehicles(*m), std::vector<int>{1});
}

// Browsing first goes from the stored vehicle 2 to 3, which makes the reset on entering the panel
// visible.
TEST_F(MenuControllerTest, PlayButtonMovesOnOnlyFromTheMainPanelAndSettingsReplaceMain) {
  eng::Prefs::setInt(k::kSelectedPlayer, 2);
  MenuController* m = enterAgain();
  m->NextCharacter();
  m->gotoVahicleSelection();
  EXPECT_EQ(shownPanels(*m), "vehicle");
  EXPECT_EQ(m->shownVehicle(), 2) << "entering the vehicle panel resets it to the selected vehicle";

  m->gotoVahicleSelection();  // main hidden: no panel change
  EXPECT_EQ(shownPanels(*m), "vehicle");

  m->CharSectionBackButton();
  EXPECT_EQ(shownPanels(*m), "main");
  m->settingBtn();
  EXPECT_EQ(shownPanels(*m), "settings");
}

TEST_F(MenuControllerTest, LinksOpenTheirUrlAndAnEmptyOneIsLogged) {
  MenuController* m = enterAgain();
  m->rateUsUrl = "https://example.invalid/rate";
  m->rateUsBtn();
  EXPECT_TRUE(log.contains("https://example.invalid/rate"));
  log.clear();
  // The fixture sets no privacy link, so this call takes the logging branch.
  m->Privacy();
  EXPECT_TRUE(log.contains("MenuController: no privacy policy link is set"));
}

// ---- with a sound manager

class MenuControllerSoundTest : public MenuControllerTest {
 protected:
  // Adds a sound manager to the menu's scene through the `before` hook, so it is in place before
  // the first step(). The start step has not run on return; the caller still has to step().
  soundManager* loadMenuWithSound(std::vector<backgroundMusicClipsData> music) {
    soundManager* sm = nullptr;
    menu = loadMenu([&](MenuController&) {
      auto* object = eng::SceneObject::create("SoundManager");
      auto* source = object->addComponent<eng::AudioSource>();
      source->playOnAwake = false;
      sm = object->addComponent<soundManager>();
      sm->musicSource = source;
      sm->backgroundMusicClips = std::move(music);
      // There is just this one effect, so a lookup of another name ends in the logged failure.
      sm->effectClips = {{"buttonClick", {eng::AudioClip::tone("click", 880, 0.1f)}, 1.0f}};
    });
    return sm;
  }
  // Null until loadMenuWithSound() sets it, so a test must call that first.
  MenuController* menu = nullptr;
};

TEST_F(MenuControllerSoundTest, StartHandsTheSlidersOverAndPlaysAClipOfTheFirstMusicGroup) {
  eng::Prefs::setFloat(k::kMusicVolume, 0.0f);
  eng::Prefs::setFloat(k::kGameVolume, 0.4f);
  auto a = eng::AudioClip::tone("a", 220, 5);
  auto b = eng::AudioClip::tone("b", 330, 5);
  soundManager* sm = loadMenuWithSound({{{a, b}, 0.7f}});
  // The sliders already hold the stored values after loading, before the first step().
  EXPECT_FLOAT_EQ(menu->musicSlider->value(), 0.0f) << "a stored 0.0 is not replaced by the default";
  EXPECT_FLOAT_EQ(menu->volumeSlider->value(), 0.4f);
  step();
  EXPECT_EQ(sm->musicSlider.get(), menu->musicSlider.get());
  EXPECT_EQ(sm->volumeSlider.get(), menu->volumeSlider.get());
  ASSERT_TRUE(sm->musicSource->clip());
  // Either clip of the group may be picked, so both are accepted; the group's volume of 0.7 must
  // come along with it.
  EXPECT_TRUE(sm->musicSource->clip() == a || sm->musicSource->clip() == b);
  EXPECT_FLOAT_EQ(sm->musicVolumeCurrentClip, 0.7f);

  menu->volumeSlider->setValue(0.25f);
  menu->OnVolumeChange();
  EXPECT_FLOAT_EQ(eng::Prefs::getFloat(k::kGameVolume, 1.0f), 0.25f);
  menu->buttonClick("nothing-by-this-name");
  EXPECT_TRUE(log.contains("no sfx found with name: nothing-by-this-name"));
}

// The start step refreshes the levels, starts the music and then frees the cursor. The empty table
// makes the middle part fail, and the checks show that its neighbours ran all the same.
TEST_F(MenuControllerSoundTest, AnEmptyMusicTableIsLoggedAndTheLaterStartStepsStillRun) {
  eng::Prefs::setInt(k::clearLevelsModeKey(1), 2);
  // Locked beforehand so that the later release can be observed.
  eng::Input::setCursorLocked(true);
  loadMenuWithSound({});
  step();
  EXPECT_TRUE(log.contains("Exception: ")) << "the music step's error is logged";
  EXPECT_EQ(levelLayout(*menu), "C+ C+ *+ R+ L-") << "the refresh before it ran";
  EXPECT_FALSE(eng::Input::cursorLocked()) << "the step after it ran";
  EXPECT_EQ(shownPanels(*menu), "splash");
}

}  // namespace
}  // namespace gb
