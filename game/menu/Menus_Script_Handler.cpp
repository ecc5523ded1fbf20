/*
 * Drives a menu whose buttons switch panels, browse and buy characters, and start a level.
 * characterIndex ties the character panel together: browsing moves it, buying marks that character
 * as owned, and selecting stores it before the level panel is laid out. Choices, coins and
 * settings are kept outside this object, so start() reads them to set up the screen and the button
 * handlers write them back as they change. start() has to run first, because it brings
 * characterIndex into range and stores the level count that refreshLevels() reads.
 */
#include "game/menu/Menus_Script_Handler.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/audio/Constant.h"
#include "game/menu/LoadingSce.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/SceneNames.h"
#include "game/state/Wallet.h"

namespace gb {
namespace {

// Does nothing on an empty reference, as does the button overload, so callers can switch scene
// objects without checking each one.
void setActive(const eng::Ref<eng::SceneObject>& object, bool value) {
  if (eng::SceneObject* o = object.get()) o->setActive(value);
}

void setActive(const eng::Ref<eng::UiButton>& button, bool value) {
  if (eng::UiButton* b = button.get()) b->gameObject().setActive(value);
}

// Child `index` of a level button, or none.
eng::SceneObject* marker(eng::UiButton& button, size_t index) {
  const auto& children = button.gameObject().children();
  return index < children.size() ? children[index].get() : nullptr;
}

// A button with too few children is left alone, so level buttons need not carry all three markers.
void showMarker(eng::UiButton& button, size_t index, bool value) {
  if (eng::SceneObject* m = marker(button, index)) m->setActive(value);
}

int coins() { return Wallet::balance(); }

}  // namespace

// The warning's delay counts game time, which would stand still if a scale of 0 carried over from
// an earlier scene.
void Menus_Script_Handler::awake() { eng::Time::setTimeScale(1); }

void Menus_Script_Handler::start() {
  firstStartGrant();
  // Written on each start, so a value stored earlier is replaced by this menu's number of level
  // buttons.
  keys::UnlockLevel.set(static_cast<int>(level.size()));
  writeCoins();

  characterIndex = keys::SelectedPlayer.get();
  if (characterIndex < 0 || characterIndex >= static_cast<int>(characters.size())) {
    eng::Log::write("Menus_Script_Handler: stored character " + std::to_string(characterIndex) +
                    " is not in this menu, showing character 0");
    // Only the working index changes; the stored choice stays until a character is selected.
    characterIndex = 0;
  }
  for (const auto& c : characters) setActive(c, false);
  if (!characters.empty()) setActive(characters[characterIndex], true);

  // Negated because a music status of true stands for music off, as OnMusicPressed also treats it.
  playMenuMusic(!Constant::GetMusicStatus());
  showIndicators();
}

// Runs once per installation: "FirstTime" records that it ran, so coins earned later are kept.
void Menus_Script_Handler::firstStartGrant() {
  if (keys::FirstTime.get() != 0) return;
  Wallet::setBalance(1000);
  eng::Prefs::setInt(keys::kFirstTimeCoins, 1);
  // Uses the same keys and the value 1 that CharacterChangeCheck tests; characters added to the
  // list after this has run are not covered.
  for (int i = 0; i < static_cast<int>(characters.size()); ++i) eng::Prefs::setInt(keys::characterKey(i), 1);
  keys::FirstTime.set(1);
}

void Menus_Script_Handler::writeCoins() {
  if (eng::UiText* t = CoinsMainMenu.get()) t->text = std::to_string(coins());
}

void Menus_Script_Handler::playMenuMusic(bool play) {
  eng::AudioSource* music = MenuMusic.get();
  if (!music) {
    eng::Log::write("Menus_Script_Handler: no MenuMusic source, the menu has no music");
    return;
  }
  if (play)
    music->play();
  else
    music->stop();
}

// The indicators as the toggles leave them: music status true shows MusicON, sound status true
// shows SoundOff.
void Menus_Script_Handler::showIndicators() {
  const bool music = Constant::GetMusicStatus();
  setActive(MusicON, music);
  setActive(MusicOFF, !music);
  const bool sound = Constant::GetSoundStatus();
  setActive(SoundOff, sound);
  setActive(SoundON, !sound);
}

void Menus_Script_Handler::playButton() {
  setActive(main_menu_screen, false);
  setActive(CharacterSelectPanel, true);
}

void Menus_Script_Handler::NextCharacter() {
  const int count = static_cast<int>(characters.size());
  if (count == 0) return;
  // Stepping past either end wraps: with 5 characters, 4 goes on to 0 here and 0 goes back to 4 in
  // PreviousCharacter.
  characterIndex = characterIndex + 1 >= count ? 0 : characterIndex + 1;
  CharacterChangeCheck(characterIndex);
}

void Menus_Script_Handler::PreviousCharacter() {
  const int count = static_cast<int>(characters.size());
  if (count == 0) return;
  characterIndex = characterIndex - 1 < 0 ? count - 1 : characterIndex - 1;
  CharacterChangeCheck(characterIndex);
}

void Menus_Script_Handler::CharacterChangeCheck(int index) {
  if (index < 0 || index >= static_cast<int>(characters.size())) {
    eng::Log::write("Menus_Script_Handler: no character " + std::to_string(index));
    return;
  }
  for (int i = 0; i < static_cast<int>(characters.size()); ++i) setActive(characters[i], i == index);
  const bool owned =
      index == 0 || eng::Prefs::getInt(keys::characterKey(index), keys::kCharacterDefault) == 1;
  setActive(BuyCharButton, !owned);
  setActive(CharPriceText, !owned);
  setActive(SelectCharButton, owned);
  if (owned) return;
  // A missing price shows as a question mark, and BuyCharacter refuses the purchase in that case.
  const std::string price =
      index < static_cast<int>(charPrice.size()) ? std::to_string(charPrice[index]) : std::string("?");
  if (eng::SceneObject* o = CharPriceText.get())
    if (auto* t = o->getComponentInChildren<eng::UiText>(true)) t->text = price;
}

void Menus_Script_Handler::BuyCharacter() {
  if (characterIndex >= static_cast<int>(charPrice.size())) {
    eng::Log::write("Menus_Script_Handler: no price for character " + std::to_string(characterIndex));
    return;
  }
  const int price = charPrice[characterIndex];
  if (coins() < price) {
    setActive(NotEnoughMoney, true);
    // Stops the countdown of an earlier press, which would otherwise hide the warning early:
    // pressing again after 1.5 s gives a full 2 s, not 0.5 s.
    warning_.stop();
    warning_ = startSequence(HideNotEnoughMoney(kWarningSeconds));
  } else {
    Wallet::spend(price);
    setActive(BuyCharButton, false);
    setActive(CharPriceText, false);
    setActive(SelectCharButton, true);
    eng::Prefs::setInt(keys::characterKey(characterIndex), 1);
  }
  writeCoins();
}

eng::Sequence Menus_Script_Handler::HideNotEnoughMoney(float seconds) {
  co_await eng::WaitSeconds{seconds};
  setActive(NotEnoughMoney, false);
}

void Menus_Script_Handler::SelectCharacterButton() {
  keys::SelectedPlayer.set(characterIndex);
  setActive(CharacterSelectPanel, false);
  setActive(level_selection, true);
  eng::Time::setTimeScale(1);
  refreshLevels();
}

void Menus_Script_Handler::refreshLevels() {
  const int unlocked = keys::UnlockLevel.get();
  playerPrefUnlockValue = unlocked;
  eng::Log::write("Unlocked Levels Value is : " + std::to_string(unlocked));
  // Limits the count to the buttons that exist, since it is used as an index below: with 10
  // buttons, 12 becomes 10 and -1 becomes 0.
  const int open = std::clamp(unlocked, 0, static_cast<int>(level.size()));
  if (open != unlocked)
    eng::Log::write("Menus_Script_Handler: " + std::to_string(unlocked) + " open levels for " +
                    std::to_string(level.size()) + " level buttons, laid out as " + std::to_string(open));
  // Buttons from `open` onwards are not touched and keep the state they already have.
  for (int i = 0; i < open; ++i) {
    eng::UiButton* button = level[i].get();
    if (!button) continue;
    button->interactable = true;
    showMarker(*button, 0, false);
    showMarker(*button, 1, true);
    showMarker(*button, 2, false);
  }
  if (open == 0) return;
  // The last open level swaps marker 1 for marker 2, so this must follow the loop: with 10 open,
  // level[9] is the one changed.
  if (eng::UiButton* latest = level[open - 1].get()) {
    showMarker(*latest, 0, false);
    showMarker(*latest, 1, false);
    showMarker(*latest, 2, true);
  }
}

void Menus_Script_Handler::PlayLevel(int levelNumber) {
  keys::Selected_level.set(levelNumber);
  // Set before the load, like the level number, so both are in place when the transition scene
  // starts.
  LoadingSce::menuOrGamePlay = false;
  eng::Scenes::load(scenes::kTransition);
}

void Menus_Script_Handler::backButton() {
  setActive(main_menu_screen, true);
  setActive(level_selection, false);
}

void Menus_Script_Handler::OnsettingPressed() { setActive(SettingDialog, true); }

void Menus_Script_Handler::CloseSetting() { setActive(SettingDialog, false); }

void Menus_Script_Handler::OnMusicPressed() {
  // A status of true means the music is silenced, so this branch turns it back on.
  if (Constant::GetMusicStatus()) {
    setActive(MusicOFF, true);
    setActive(MusicON, false);
    Constant::SetMusicStatus(false);
    playMenuMusic(true);
  } else {
    setActive(MusicOFF, false);
    setActive(MusicON, true);
    Constant::SetMusicStatus(true);
    playMenuMusic(false);
  }
}

void Menus_Script_Handler::OnSoundPressed() {
  const bool before = Constant::GetSoundStatus();
  setActive(SoundOff, !before);
  setActive(SoundON, before);
  Constant::SetSoundStatus(!before);
}

void Menus_Script_Handler::OnRateUsMarket() {
  eng::Application::openURL(storeLinkPrefix + packageName);
  setActive(RateUSDialog, false);
}

void Menus_Script_Handler::closeRateUsDialog() { setActive(RateUSDialog, false); }

void Menus_Script_Handler::moreAppsButton() { eng::Application::openURL(moreAppsURL); }

void Menus_Script_Handler::ExitGame() { eng::Application::quit(); }

}  // namespace gb
