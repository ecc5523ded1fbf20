/*
 * Exercises a menu whose screens, character shop, level buttons and toggles are driven by direct
 * method calls. open() builds the scene and runs one frame in which the menu reads its
 * preferences, so stored values meant to influence the start have to be written first. Coins,
 * owned characters, the selection and the unlocked level count live in the preferences, while the
 * music and sound states go through Constant. Playing a level hands control to the Splash scene,
 * whose LoadingSce moves on to the gameplay scene.
 */
#include "game/menu/Menus_Script_Handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/audio/Constant.h"
#include "game/menu/LoadingSce.h"
#include "game/state/PlayerPrefsKeys.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

using eng::Prefs;
using eng::SceneObject;

// Several objects start out in a state the menu has to change, so that a missing update shows up
// as a failed check.
class MenusScriptHandlerTest : public gbtest::RuntimeTest {
 protected:
  // The target scenes are empty because the tests look at nothing but the active scene's name.
  // Splash holds a real LoadingSce, since the play test runs through its transition.
  void install(eng::Runtime& runtime) override {
    for (const char* name : {"MainMenu", "GamePlay 3-New", "GamePlay 3- ShoppingMall"})
      runtime.world().registerScene(name, [] {});
    runtime.world().registerScene("Splash",
                                  [] { SceneObject::create("LoadingSce")->addComponent<LoadingSce>(); });
  }

  static SceneObject* panel(const char* name, bool active) {
    SceneObject* o = SceneObject::create(name);
    o->setActive(active);
    return o;
  }

  // The menu scene: three characters priced 0, 500 and 1500, five level buttons that start locked
  // (markers locked, open, latest), the dialogs and indicators. Started with one frame.
  Menus_Script_Handler* open() {
    loadScene("AlternateMenu", [&] {
      menu = SceneObject::create("Menus_Script_Handler")->addComponent<Menus_Script_Handler>();
      menu->main_menu_screen = panel("main_menu_screen", true);
      menu->CharacterSelectPanel = panel("CharacterSelectPanel", false);
      menu->level_selection = panel("level_selection", false);
      menu->SettingDialog = panel("SettingDialog", false);
      // Starts shown so that OnRateUsMarket() has something to hide.
      menu->RateUSDialog = panel("RateUSDialog", true);
      // All three models start shown, so the start step must hide all but the stored character.
      for (int i = 0; i < 3; ++i)
        menu->characters.push_back(panel(("Character" + std::to_string(i)).c_str(), true));
      // Parallel to `characters`: a character and its price share the same index.
      menu->charPrice = {0, 500, 1500};
      menu->SelectCharButton = panel("SelectCharButton", true)->addComponent<eng::UiButton>();
      menu->BuyCharButton = panel("BuyCharButton", false)->addComponent<eng::UiButton>();
      // The price text sits on a child: the menu writes there, and showing or hiding the parent
      // carries the text with it.
      SceneObject* price = panel("CharPriceText", false);
      SceneObject::create("Text", price)->addComponent<eng::UiText>();
      menu->CharPriceText = price;
      menu->NotEnoughMoney = panel("NotEnoughMoney", false);
      menu->CoinsMainMenu = panel("CoinsMainMenu", true)->addComponent<eng::UiText>();
      for (int i = 1; i <= 5; ++i) {
        SceneObject* b = panel(("PlayLevel" + std::to_string(i)).c_str(), true);
        auto* button = b->addComponent<eng::UiButton>();
        // Opening a level therefore has to change both this flag and the markers.
        button->interactable = false;
        const char* markers[] = {"Locked", "Open", "Latest"};
        // The creation order fixes the index that marker() takes: 0 locked, 1 open, 2 latest.
        for (int m = 0; m < 3; ++m) SceneObject::create(markers[m], b)->setActive(m == 0);
        menu->level.push_back(button);
      }
      auto* music = panel("MenuMusic", true)->addComponent<eng::AudioSource>();
      // Keeps the source from starting by itself, so that isPlaying() reflects what the menu did.
      music->playOnAwake = false;
      music->setLoop(true);
      music->setClip(eng::AudioClip::tone("menu", 330, 5));
      menu->MenuMusic = music;
      // Both halves of each indicator pair start shown, so the start step must hide the one that
      // does not apply.
      menu->MusicON = panel("MusicON", true);
      menu->MusicOFF = panel("MusicOFF", true);
      menu->SoundON = panel("SoundON", true);
      menu->SoundOff = panel("SoundOff", true);
    });
    step();
    return menu;
  }

  static bool active(const eng::Ref<SceneObject>& o) { return o->activeSelf(); }
  static bool active(const eng::Ref<eng::UiButton>& b) { return b->gameObject().activeSelf(); }
  static bool marker(const eng::Ref<eng::UiButton>& b, int i) {
    return b->gameObject().children()[i]->activeSelf();
  }
  std::vector<int> shownCharacters() const {
    std::vector<int> shown;
    for (size_t i = 0; i < menu->characters.size(); ++i)
      if (menu->characters[i]->activeSelf()) shown.push_back(static_cast<int>(i));
    return shown;
  }
  // A returning player: the grant already ran, only character 0 owned.
  static void returningPlayer(int coins) {
    // With this key set the start step skips the grant, which would otherwise set the coins to
    // 1000 and own every character. Call this before open().
    Prefs::setInt(keys::kFirstTime, 1);
    Prefs::setInt(keys::kCoins, coins);
  }

  // Set by open() and replaced on each further call; null before the first one.
  Menus_Script_Handler* menu = nullptr;
};

TEST_F(MenusScriptHandlerTest, FirstStartGrantsCoinsAndEveryCharacterOnceOnly) {
  // A nearly stopped clock shows that opening the menu puts the time scale back to 1.
  eng::Time::setTimeScale(0.0001f);
  open();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(Prefs::getInt(keys::kCoins, 0), 1000);
  EXPECT_EQ(Prefs::getInt(keys::kFirstTimeCoins, 0), 1);
  EXPECT_EQ(Prefs::getInt(keys::kFirstTime, 0), 1) << "the grant is recorded";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Prefs::getInt(keys::characterKey(i), 0), 1) << i;
  EXPECT_EQ(menu->CoinsMainMenu->text, "1000");
  EXPECT_EQ(Prefs::getInt(keys::kUnlockLevel, 0), 5);

  Prefs::setInt(keys::kCoins, 1700);  // earned since
  // The preferences survive the restart, so kFirstTime is still 1 and the grant is not repeated.
  restart();
  open();
  EXPECT_EQ(Prefs::getInt(keys::kCoins, 0), 1700) << "a later start keeps what the player has";
  EXPECT_EQ(menu->CoinsMainMenu->text, "1700");
}

TEST_F(MenusScriptHandlerTest, StartShowsTheStoredCharacterAndFollowsTheStoredMusicState) {
  Prefs::setInt(keys::kSelectedPlayer, 2);
  open();
  EXPECT_EQ(shownCharacters(), std::vector<int>{2});
  EXPECT_EQ(menu->shownCharacter(), 2);
  // Nothing is stored yet, so the music state reads as false, and false means that the music
  // plays.
  EXPECT_TRUE(menu->MenuMusic->isPlaying());
  // The two pairs run opposite ways: for a stored false the music pair shows MusicOFF, but the
  // sound pair shows SoundON.
  EXPECT_TRUE(active(menu->MusicOFF));
  EXPECT_FALSE(active(menu->MusicON));
  EXPECT_TRUE(active(menu->SoundON));
  EXPECT_FALSE(active(menu->SoundOff));

  // For music, true means stopped. Both states are written before open() because the start step
  // reads them.
  Constant::SetMusicStatus(true);
  Constant::SetSoundStatus(true);
  Prefs::setInt(keys::kSelectedPlayer, 7);  // out of this menu's list
  open();
  EXPECT_FALSE(menu->MenuMusic->isPlaying());
  EXPECT_TRUE(active(menu->MusicON));
  EXPECT_FALSE(active(menu->MusicOFF));
  EXPECT_TRUE(active(menu->SoundOff));
  EXPECT_FALSE(active(menu->SoundON));
  EXPECT_EQ(shownCharacters(), std::vector<int>{0});
  EXPECT_TRUE(log.contains("stored character 7"));
}

TEST_F(MenusScriptHandlerTest, BrowsingWrapsAndShowsBuyOrSelect) {
  // Without this the first-start grant would own every character and no buy button would appear.
  returningPlayer(1000);
  open();
  menu->playButton();
  EXPECT_FALSE(active(menu->main_menu_screen));
  EXPECT_TRUE(active(menu->CharacterSelectPanel));

  menu->NextCharacter();
  EXPECT_EQ(shownCharacters(), std::vector<int>{1});
  EXPECT_TRUE(active(menu->BuyCharButton));
  EXPECT_TRUE(active(menu->CharPriceText));
  EXPECT_FALSE(active(menu->SelectCharButton));
  EXPECT_EQ(menu->CharPriceText->getComponentInChildren<eng::UiText>()->text, "500");

  // Goes from 1 through 2 to 0. Character 0 offers select although the test never stored its key.
  menu->NextCharacter();
  menu->NextCharacter();
  EXPECT_EQ(menu->shownCharacter(), 0) << "wraps from the last to the first";
  EXPECT_FALSE(active(menu->BuyCharButton));
  EXPECT_TRUE(active(menu->SelectCharButton));
  menu->PreviousCharacter();
  EXPECT_EQ(menu->shownCharacter(), 2) << "wraps from the first to the last";
  EXPECT_EQ(menu->CharPriceText->getComponentInChildren<eng::UiText>()->text, "1500");
}

TEST_F(MenusScriptHandlerTest, BuyingWithEnoughCoinsOwnsButDoesNotSelect) {
  returningPlayer(1200);
  open();
  menu->NextCharacter();
  menu->BuyCharacter();
  // Character 1 costs 500: 1200 - 500 = 700.
  EXPECT_EQ(Prefs::getInt(keys::kCoins, 0), 700);
  EXPECT_EQ(menu->CoinsMainMenu->text, "700");
  EXPECT_EQ(Prefs::getInt(keys::characterKey(1), 0), 1);
  EXPECT_FALSE(active(menu->BuyCharButton));
  EXPECT_FALSE(active(menu->CharPriceText));
  EXPECT_TRUE(active(menu->SelectCharButton));
  // The default of -1 tells a key that was never written apart from a stored 0.
  EXPECT_EQ(Prefs::getInt(keys::kSelectedPlayer, -1), -1) << "a purchase does not select";
  // Browsing to 0 and back makes the menu work out the buttons again from the stored ownership.
  menu->PreviousCharacter();
  menu->NextCharacter();
  EXPECT_TRUE(active(menu->SelectCharButton)) << "stays bought";
}

// Character 1 costs 500, which is 100 more than the player has. The warning is still up at 1.9 s
// and hidden by 2.1 s.
TEST_F(MenusScriptHandlerTest, BuyingWithTooFewCoinsWarnsForTwoSecondsAndChangesNothing) {
  returningPlayer(400);
  open();
  menu->NextCharacter();
  menu->BuyCharacter();
  EXPECT_TRUE(active(menu->NotEnoughMoney));
  EXPECT_EQ(Prefs::getInt(keys::kCoins, 0), 400);
  EXPECT_EQ(Prefs::getInt(keys::characterKey(1), 0), 0);
  EXPECT_TRUE(active(menu->BuyCharButton));
  runFor(1.9);
  EXPECT_TRUE(active(menu->NotEnoughMoney));
  runFor(0.2);
  EXPECT_FALSE(active(menu->NotEnoughMoney));
}

TEST_F(MenusScriptHandlerTest, SelectingOpensTheLevelPanelWithEveryLevelOpenAndTheLastOneLatest) {
  returningPlayer(0);
  open();
  menu->PreviousCharacter();  // character 2
  menu->SelectCharacterButton();
  EXPECT_EQ(Prefs::getInt(keys::kSelectedPlayer, 0), 2);
  EXPECT_FALSE(active(menu->CharacterSelectPanel));
  EXPECT_TRUE(active(menu->level_selection));
  // The test stores no level count, so the 5 comes from the menu itself, even with the first-start
  // grant skipped.
  EXPECT_EQ(menu->playerPrefUnlockValue, 5);
  EXPECT_TRUE(log.contains("Unlocked Levels Value is : 5"));
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(menu->level[i]->interactable) << i;
    EXPECT_FALSE(marker(menu->level[i], 0)) << i;
    // With 5 levels unlocked, buttons 0 to 3 show the open marker and button 4 shows the latest
    // marker instead.
    EXPECT_EQ(marker(menu->level[i], 1), i < 4) << i;
    EXPECT_EQ(marker(menu->level[i], 2), i == 4) << i;
  }
  menu->backButton();
  EXPECT_TRUE(active(menu->main_menu_screen));
  EXPECT_FALSE(active(menu->level_selection));
}

TEST_F(MenusScriptHandlerTest, AStoredLevelCountBeyondTheButtonsIsClampedForTheLayout) {
  open();
  // Written after open(), because opening the menu leaves 5 in this key.
  Prefs::setInt(keys::kUnlockLevel, 9);
  menu->SelectCharacterButton();
  // The field keeps the raw 9 and just the layout is limited to the five buttons, so index 4 is
  // the latest and index 3 is not.
  EXPECT_EQ(menu->playerPrefUnlockValue, 9);
  EXPECT_TRUE(marker(menu->level[4], 2));
  EXPECT_FALSE(marker(menu->level[3], 2));
}

// One row of the play test: the number passed to PlayLevel() and the scene that must be active at
// the end.
struct PlayCase {
  // Becomes the suffix of the generated test's name, so GoogleTest needs it non-empty, unique and
  // free of spaces.
  const char* name;
  int level;
  const char* expect;
};

// Adds the parameter to the fixture, so the cases share open() and the registered scenes with the
// plain tests.
class MenusScriptHandlerPlayTest : public MenusScriptHandlerTest,
                                   public ::testing::WithParamInterface<PlayCase> {};

TEST_P(MenusScriptHandlerPlayTest, ALevelStartsThroughTheAlternateTransition) {
  const PlayCase& c = GetParam();
  open();
  menu->PlayLevel(c.level);
  EXPECT_EQ(Prefs::getInt(keys::kSelected_level, 0), c.level);
  // A static flag, so it can be set before the Splash builder creates the LoadingSce.
  EXPECT_FALSE(LoadingSce::menuOrGamePlay);
  step();
  EXPECT_EQ(eng::Scenes::activeName(), "Splash");
  // The move from Splash to the gameplay scene has to be complete within these 3.1 s.
  runFor(3.1);
  EXPECT_EQ(eng::Scenes::activeName(), c.expect);
}

// Two levels with different target scenes, so a transition that ignored the level number would
// fail one of them.
INSTANTIATE_TEST_SUITE_P(MenusScriptHandler, MenusScriptHandlerPlayTest,
                         ::testing::Values(PlayCase{"Level5ToTheShoppingMall", 5, "GamePlay 3- ShoppingMall"},
                                           PlayCase{"Level2ToTheCity", 2, "GamePlay 3-New"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenusScriptHandlerTest, TheMusicAndSoundTogglesFlipTheirStoredStateAndIndicators) {
  open();
  // The first press turns the stored false into true, which stops the music; the second press
  // brings both back.
  menu->OnMusicPressed();
  EXPECT_TRUE(Constant::GetMusicStatus());
  EXPECT_FALSE(menu->MenuMusic->isPlaying());
  EXPECT_TRUE(active(menu->MusicON));
  EXPECT_FALSE(active(menu->MusicOFF));
  menu->OnMusicPressed();
  EXPECT_FALSE(Constant::GetMusicStatus());
  EXPECT_TRUE(menu->MenuMusic->isPlaying());
  EXPECT_FALSE(active(menu->MusicON));
  EXPECT_TRUE(active(menu->MusicOFF));

  menu->OnSoundPressed();
  EXPECT_TRUE(Constant::GetSoundStatus());
  EXPECT_TRUE(active(menu->SoundOff));
  EXPECT_FALSE(active(menu->SoundON));
  menu->OnSoundPressed();
  EXPECT_FALSE(Constant::GetSoundStatus());
  EXPECT_TRUE(active(menu->SoundON));
  EXPECT_FALSE(active(menu->SoundOff));
}

TEST_F(MenusScriptHandlerTest, DialogsLinksAndExit) {
  open();
  menu->OnsettingPressed();
  EXPECT_TRUE(active(menu->SettingDialog));
  menu->CloseSetting();
  EXPECT_FALSE(active(menu->SettingDialog));
  menu->OnRateUsMarket();
  EXPECT_FALSE(active(menu->RateUSDialog));
  menu->moreAppsButton();
  // The platform records the links in call order, so the store link comes first and the more-apps
  // link second.
  const auto& urls = rt().system<eng::PlatformSystem>().openedUrls;
  // Ends the test on a wrong count, since the next lines index both entries.
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0], menu->storeLinkPrefix + menu->packageName);
  EXPECT_EQ(urls[1], menu->moreAppsURL);
  // Checked first, so that the request seen afterwards is due to ExitGame().
  EXPECT_FALSE(rt().quitRequested());
  menu->ExitGame();
  EXPECT_TRUE(rt().quitRequested());
}

}  // namespace
}  // namespace gb
