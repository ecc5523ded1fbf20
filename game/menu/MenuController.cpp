// MenuController: creation, start step, start-up sequence, panels, back action, settings, links,
// clicks and volumes.
#include "game/menu/MenuController.h"

#include <exception>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdController.h"
#include "game/audio/soundManager.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/Wallet.h"
#include "game/state/currentSceneChangeDetails.h"

namespace gb {

namespace {

using AdType = AdController::AdType;

// A start step whose error is logged so that the following steps still run.
void guarded(const std::function<void()>& step) {
  // A step that throws is not rolled back: what it did before the throw stays.
  try {
    step();
  } catch (const std::exception& e) {
    eng::Log::write(std::string("Exception: ") + e.what());
  }
}

void openLink(const std::string& url, const char* what) {
  // An unset link is logged under the name in what, and nothing is opened.
  if (url.empty()) {
    eng::Log::write(std::string("MenuController: no ") + what + " link is set");
    return;
  }
  eng::Application::openURL(url);
}

}  // namespace

// ---- helpers shared by the menu's sources

AdController* MenuController::adManager() { return AdController::instance.get().get(); }

soundManager* MenuController::sounds() { return soundManager::instance.get().get(); }

void MenuController::setShown(const eng::Ref<eng::SceneObject>& object, bool shown) {
  if (eng::SceneObject* o = object.get()) o->setActive(shown);
}

void MenuController::setShown(const eng::Ref<eng::Component>& widget, bool shown) {
  if (eng::Component* c = widget.get()) c->gameObject().setActive(shown);
}

bool MenuController::isShown(const eng::Ref<eng::SceneObject>& object) {
  // A missing object counts as hidden, so the navigation tests pass over it.
  eng::SceneObject* o = object.get();
  return o && o->activeSelf();
}

void MenuController::setText(const eng::Ref<eng::UiText>& text, const std::string& value) {
  if (eng::UiText* t = text.get()) t->text = value;
}

void MenuController::writeCoins() {
  // The wallet is read once, so the three displays show the same number.
  const std::string coins = std::to_string(Wallet::balance());
  setText(mainCoinTxt, coins);
  setText(vahicleCoinTxt, coins);
  setText(lvlCoinTxt, coins);
}

// ---- creation and start

void MenuController::awake() {
  // The stored volumes go onto the sliders as they are; the sound manager stores them again only
  // when the player moves a slider.
  if (eng::UiSlider* music = musicSlider.get()) music->setValueWithoutNotify(keys::MusicVolume.get());
  if (eng::UiSlider* sound = volumeSlider.get()) sound->setValueWithoutNotify(keys::GameVolume.get());
  ResetCharacter();
  if (keys::FirtTime.get() != 0) return;
  // The game's only first-start grant.
  Wallet::setBalance(1000);
  // Stored after the balance is set; from then on the test above returns before the grant.
  keys::FirtTime.set(1);
  // While this is 1, exitBtnAction() can go from the main panel to the exit panel.
  keys::WasFirstTime.set(1);
}

void MenuController::start() {
  // The sound manager gets this scene's sliders before the music step further down uses it.
  if (soundManager* sm = sounds()) {
    sm->volumeSlider = volumeSlider;
    sm->musicSlider = musicSlider;
  }

  // Sets up the panels in one of two ways. The first entry of a run shows the splash and leaves
  // the rest to StartUpSequence(); a later entry goes straight to the main panel or, when
  // GotoModesFromGameplay is set, to the episode panel.
  guarded([this] {
    if (currentSceneChangeDetails::firstOpen) {
      currentSceneChangeDetails::firstOpen = false;
      setShown(SplashLoadingPanel, true);
      setShown(LoadingPanel, false);
      if (AdController* ads = adManager()) {
        ads->CheckMyInternet();
        ads->RequestAppOpenAtStartOfGame();
      }
      setShown(mainPnl, false);
      setShown(VahicleSelectPnl, false);
      setShown(LevelSelectPnl, false);
      setShown(settingPnl, false);
      startSequence(StartUpSequence());
      // Leaves only this lambda; the guarded steps below still run on a first entry.
      return;
    }
    const bool toEpisodes = currentSceneChangeDetails::GotoModesFromGameplay;
    setUpPanels(!toEpisodes);
    if (toEpisodes) {
      setShown(EpisodeSelectionPanel, true);
      // Cleared once used, so the next entry opens the main panel unless the flag is set again.
      currentSceneChangeDetails::GotoModesFromGameplay = false;
    }
    if (AdController* ads = adManager()) {
      ads->CheckMyInternet();
      ads->ShowBannerAd();
      ads->hideNativeBannerAd();
      ads->updateUI(0);
    }
  });
  guarded([this] { vahicleIndx = storedSelectedVehicle(); });
  guarded([this] { ownedLayout(); });
  guarded([this] { checkClearLevels(); });
  guarded([] {
    soundManager* sm = sounds();
    if (!sm) return;
    // at() throws on a missing group or an empty clip list instead of reading past the end;
    // guarded() logs the error and no music is started.
    const backgroundMusicClipsData& group = sm->backgroundMusicClips.at(0);
    const int pick = eng::Random::range(0, static_cast<int>(group.clips.size()));
    sm->playMusicSound(group.clips.at(static_cast<size_t>(pick)), group.maxVolum);
  });

  // Kept outside the music step, so the cursor is freed even when that step or an earlier one logs
  // an error.
  eng::Input::setCursorLocked(false);
  eng::Input::setCursorVisible(true);
}

// With showMain false the main panel stays hidden, and start() then opens the episode panel in its
// place.
void MenuController::setUpPanels(bool showMain) {
  setShown(LoadingPanel, false);
  setShown(mainPnl, showMain);
  setShown(VahicleSelectPnl, false);
  setShown(LevelSelectPnl, false);
  setShown(settingPnl, false);
  setShown(warnningEnoughCoinVahicleTxt, false);
  writeCoins();
}

// The 7 seconds here and the 6 in LoadingToMainSequence() add up, so on a first entry the main
// panel appears about 13 seconds of scaled time after start().
eng::Sequence MenuController::StartUpSequence() {
  co_await eng::WaitSeconds{7.0f};
  setShown(SplashLoadingPanel, false);
  setShown(LoadingPanel, true);
  if (ShowAppOpenOnceOnly) {
    // Cleared before the manager and the remote setting are checked, so the one chance is used up
    // even when either of them rules the ad out.
    ShowAppOpenOnceOnly = false;
    if (AdController* ads = adManager(); ads && AdController::remoteBool("First_Time_AppOpenAdActive"))
      ads->ShowAppOpenAdAtFirstTimeIfAvailable();
  }
  startSequence(LoadingToMainSequence());
}

eng::Sequence MenuController::LoadingToMainSequence() {
  co_await eng::WaitSeconds{6.0f};
  setShown(LoadingPanel, false);
  setShown(mainPnl, true);
  setShown(VahicleSelectPnl, false);
  setShown(LevelSelectPnl, false);
  setShown(settingPnl, false);
  setShown(warnningEnoughCoinVahicleTxt, false);
  // A first entry skips setUpPanels(), so the coin displays are filled here instead.
  writeCoins();
  if (AdController* ads = adManager()) {
    ads->CheckMyInternet();
    ads->ShowBannerAd();
    ads->updateUI(0);
  }
}

// ---- panels and navigation

void MenuController::gotoVahicleSelection() {
  if (AdController* ads = adManager()) {
    ads->CustomAnalyticsEvent("PlayButton_in_MainMenu");
    if (AdController::remoteBool("PlayButtonAdActive")) ads->ShowAd(AdType::INTERSTITIAL);
  }
  // The event and the ad come before this test, so they happen even when the main panel is hidden
  // and the press changes no panel.
  if (!isShown(mainPnl)) return;
  setShown(mainPnl, false);
  setShown(VahicleSelectPnl, true);
  ResetCharacter();
}

void MenuController::CharSectionBackButton() {
  setShown(VahicleSelectPnl, false);
  setShown(mainPnl, true);
  ResetCharacter();
}

void MenuController::GoToCustomizePanel(std::string /*panelName*/) { ResetCharacter(); }

void MenuController::settingBtn() {
  setShown(mainPnl, false);
  setShown(settingPnl, true);
  if (AdController* ads = adManager()) {
    // The native banner takes the place of the ordinary one while the settings are open;
    // exitBtnAction() swaps them back on the way out.
    ads->showNativeBannerAd();
    ads->HideBannerAd();
    if (AdController::remoteBool("SettingsButtonAdActive")) ads->ShowAd(AdType::INTERSTITIAL);
  }
}

// Each call goes back one step at most: levels to episodes, episodes to vehicles, vehicles to
// main. If the main panel is shown but WasFirstTime is not 1, the first test fails and the other
// panels are tried; when none of them is shown, nothing happens.
void MenuController::exitBtnAction() {
  // The first panel that matches, in this order, decides.
  if (isShown(mainPnl) && keys::WasFirstTime.get() == 1) {
    setShown(mainPnl, false);
    setShown(ExitPanel, true);
    if (AdController* ads = adManager()) {
      ads->showNativeBannerAd();
      ads->HideBannerAd();
      if (AdController::remoteBool("ExitButtonAdActive")) ads->ShowAd(AdType::INTERSTITIAL);
    }
  } else if (isShown(VahicleSelectPnl)) {
    setShown(VahicleSelectPnl, false);
    setShown(mainPnl, true);
  } else if (isShown(LevelSelectPnl)) {
    setShown(LevelSelectPnl, false);
    setShown(EpisodeSelectionPanel, true);
  } else if (isShown(settingPnl)) {
    setShown(settingPnl, false);
    setShown(mainPnl, true);
    // Undoes the banner swap made by settingBtn().
    if (AdController* ads = adManager()) {
      ads->hideNativeBannerAd();
      ads->ShowBannerAd();
    }
  } else if (isShown(EpisodeSelectionPanel)) {
    setShown(EpisodeSelectionPanel, false);
    setShown(VahicleSelectPnl, true);
    ResetCharacter();
  } else if (isShown(ExitPanel)) {
    setShown(ExitPanel, false);
    setShown(mainPnl, true);
    // Undoes the banner swap made when the exit panel was opened.
    if (AdController* ads = adManager()) {
      ads->hideNativeBannerAd();
      ads->ShowBannerAd();
    }
  }
}

void MenuController::QuitApp() { eng::Application::quit(); }

void MenuController::rateUsBtn() { openLink(rateUsUrl, "rating page"); }

void MenuController::moreAppsBtn() { openLink(moreAppsUrl, "store page"); }

void MenuController::Privacy() { openLink(privacyUrl, "privacy policy"); }

void MenuController::buttonClick() { buttonClick("buttonClick"); }

void MenuController::buttonClick(std::string soundName) {
  if (soundManager* sm = sounds()) sm->playEffectSound(soundName);
}

void MenuController::OnVolumeChange() {
  if (soundManager* sm = sounds()) sm->OnVolumeChange();
}

void MenuController::OnMusicVolumeChange() {
  if (soundManager* sm = sounds()) sm->OnMusicVolumeChange();
}

}  // namespace gb
