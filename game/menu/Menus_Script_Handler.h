#pragma once
// Menus_Script_Handler: the alternate main menu, a simpler menu scene than MenuController: a main
// screen, a character panel with buy and select, a level panel, a settings dialog with music and
// sound toggles, and a rate dialog. It shares "Coins", "SelectedPlayer" and "Character" + index with
// the main flow and keeps its other state under its own keys; a level starts through the alternate
// transition screen (LoadingSce, in the scene "Splash"). It never calls the ad manager.
//
// Creation sets the time scale to 1. The first frame runs the start step: the first-start grant
// (1000 coins and every character owned) once per installation, recorded under "FirstTime"; every
// level of this menu opened ("unlockLevel" = number of level buttons); the coin display, the stored
// character shown, the menu music started or stopped and the toggles' indicators set from the
// stored music and sound states. Every other operation is bound to a button.
//
// Bad data (a stored character index or level count outside the lists, a missing price, a missing
// object) is logged or clamped for the layout; nothing is addressed outside its list. Main thread.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class AudioSource;
class SceneObject;
class UiButton;
class UiText;
}  // namespace eng

namespace gb {

class Menus_Script_Handler : public eng::Component {
 public:
  // ---- screens and dialogs
  eng::Ref<eng::SceneObject> main_menu_screen, CharacterSelectPanel, level_selection, SettingDialog,
      RateUSDialog;
  // ---- character panel
  std::vector<eng::Ref<eng::SceneObject>> characters;  // one model per character index
  std::vector<int> charPrice;                          // coin price per character index
  eng::Ref<eng::UiButton> SelectCharButton, BuyCharButton;
  eng::Ref<eng::SceneObject> CharPriceText;   // its text (on it or below it) shows the price
  eng::Ref<eng::SceneObject> NotEnoughMoney;  // shown for 2 s when coins are short
  eng::Ref<eng::UiText> CoinsMainMenu;
  // ---- level panel: one button per level; children 0, 1, 2 are the markers locked, open, latest
  std::vector<eng::Ref<eng::UiButton>> level;
  int playerPrefUnlockValue = 0;  // the last "unlockLevel" read by the level panel refresh
  // ---- music and the settings' indicators
  eng::Ref<eng::AudioSource> MenuMusic;
  eng::Ref<eng::SceneObject> MusicON, MusicOFF, SoundON, SoundOff;
  // ---- links
  std::string packageName = "com.tessik.gearbolt";  // the game's id in the device's app store
  std::string storeLinkPrefix = "market://details?id=";
  std::string moreAppsURL = "market://search?q=pub:Tessik";

  // Seconds of game time the coins warning stays on screen.
  static constexpr float kWarningSeconds = 2.0f;

  // ---- hooks
  void awake() override;
  void start() override;

  // ---- bound operations
  void playButton();
  void NextCharacter();
  void PreviousCharacter();
  void CharacterChangeCheck(int index);
  void BuyCharacter();
  void SelectCharacterButton();
  void PlayLevel(int levelNumber);
  void backButton();
  void OnsettingPressed();
  void CloseSetting();
  void OnMusicPressed();
  void OnSoundPressed();
  void OnRateUsMarket();
  void closeRateUsDialog();
  void moreAppsButton();
  void ExitGame();

  int shownCharacter() const { return characterIndex; }

 private:
  void firstStartGrant();
  void refreshLevels();
  void writeCoins();
  void playMenuMusic(bool play);
  void showIndicators();
  eng::Sequence HideNotEnoughMoney(float seconds);

  int characterIndex = 0;
  eng::SequenceHandle warning_;
};

}  // namespace gb
