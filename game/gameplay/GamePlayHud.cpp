/*
 * Handles the gameplay screen's buttons, the level's outcome and the coins and ads tied to them.
 * The leave handlers do not load their target directly: they write it, with any owed ad, to
 * currentSceneChangeDetails and then load the transition scene, so those fields must be set before
 * leaveThroughSplash(). Win and fail both pass through decide(), which lets the first outcome
 * stand. mode and selectedLevel are read once in awake() and name the analytics events.
 */
#include "game/gameplay/GamePlayHud.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdController.h"
#include "game/audio/PausePanelSoundHandler.h"
#include "game/audio/soundManager.h"
#include "game/state/MenuFlags.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/SceneNames.h"
#include "game/state/Wallet.h"
#include "game/state/currentSceneChangeDetails.h"

namespace gb {

namespace {

constexpr const char* kSplashScene = scenes::kTransition;
constexpr const char* kMainMenuScene = scenes::kMainMenu;
constexpr const char* kGameplayScene = scenes::kGameplay;
constexpr const char* kDoubleRewardQuestion =
    "Are You Sure You Want To Watch Reward Video Ad ? \n To Double Your Reward";

// Looked up at each use instead of being stored; the result can be null and callers test it.
AdController* liveAds() { return AdController::instance.get().get(); }

// Sets the owed-interstitial flag when the remote switch is on; a switch that is off leaves it.
void oweInterstitialIf(const char* remoteSwitch) {
  if (AdController::remoteBool(remoteSwitch)) currentSceneChangeDetails::ShowAd = true;
}

void addCoins(int amount) { Wallet::add(amount); }

}  // namespace

void GamePlayHud::awake() {
  mode = keys::Mode.get();
  selectedLevel = keys::SelectedLevel.get();
  soundManager* found = eng::Scenes::findObjectOfType<soundManager>();
  // A manager found in the scene comes first and the static instance is the fallback; both may be
  // missing, so PlayClickSound() tests the reference.
  SoundManager = found ? eng::Ref<soundManager>(found) : soundManager::instance.get();
}

void GamePlayHud::start() { sendEvent("_Start"); }

std::string GamePlayHud::eventName(const std::string& suffix) const {
  // Mode 1, level 3 and the suffix "_Win" give "Mode_1_Level_3_Win".
  return "Mode_" + std::to_string(mode) + "_Level_" + std::to_string(selectedLevel) + suffix;
}

void GamePlayHud::sendEvent(const std::string& suffix) const {
  if (AdController* ads = liveAds()) ads->CustomAnalyticsEvent(eventName(suffix));
}

void GamePlayHud::setActive(const eng::Ref<eng::SceneObject>& panel, const char* field, bool value) const {
  if (!panel) {
    eng::Log::write(std::string("GamePlayHud: ") + field + " is not set");
    return;
  }
  panel->setActive(value);
}

// The flag goes straight to the handler: false pauses the sounds, true resumes them.
void GamePlayHud::pauseSounds(bool on) const {
  PausePanelSoundHandler* handler =
      PauseDialog ? PauseDialog->getComponent<PausePanelSoundHandler>() : nullptr;
  if (!handler) {
    eng::Log::write(
        "GamePlayHud: PauseDialog has no PausePanelSoundHandler; sounds are not paused or resumed");
    return;
  }
  handler->TurnSoundOnOff(on);
}

void GamePlayHud::leaveThroughSplash() { eng::Scenes::load(kSplashScene); }

// ---- pause and resume

void GamePlayHud::OnPausePressed() {
  // Sounds are gathered before the dialog opens, so one that starts with the dialog is not paused
  // along with the game.
  pauseSounds(false);
  eng::Time::setTimeScale(kPausedTimeScale);
  setActive(PauseDialog, "PauseDialog", true);
  AdController* ads = liveAds();
  // Without an ad controller the game is still paused; just the event and the ads are left out.
  if (!ads) return;
  sendEvent("_Pause");
  ads->showNativeBannerAd();
  ads->HideBannerAd();
  if (AdController::remoteBool("PauseButtonAdActive")) ads->ShowAd(AdController::AdType::INTERSTITIAL);
}

void GamePlayHud::onApplicationFocus(bool hasFocus) {
  auto open = [](const eng::Ref<eng::SceneObject>& panel) { return panel && panel->activeSelf(); };
  // An open dialog means there is nothing left to pause. The Won test covers the gap before
  // LevelComplete appears, while a failed level can still be paused until LevelFail shows.
  if (hasFocus || outcome_ == Outcome::Won || open(PauseDialog) || open(LevelFail) || open(LevelComplete))
    return;
  OnPausePressed();
}

void GamePlayHud::OnResumePressed() {
  pauseSounds(true);
  eng::Time::setTimeScale(1.0f);
  if (AdController* ads = liveAds()) {
    sendEvent("_Resume");
    ads->hideNativeBannerAd();
    ads->ShowBannerAd();
  }
  setActive(PauseDialog, "PauseDialog", false);
}

// ---- leaving the level

void GamePlayHud::OnRestartPressed() {
  // Restart may be pressed while the time scale is kPausedTimeScale; without this reset the next
  // scene could begin slowed.
  eng::Time::setTimeScale(1.0f);
  sendEvent("_Restart");
  oweInterstitialIf("RestartButtonAdActive");
  // The current scene is its own target and SelectedLevel is untouched, so the same level is
  // played again.
  currentSceneChangeDetails::sceneName = eng::Scenes::activeName();
  leaveThroughSplash();
}

void GamePlayHud::OnHomePressed() {
  eng::Time::setTimeScale(1.0f);
  sendEvent("_BackToHome");
  oweInterstitialIf("HomeButtonAdActive");
  // winSequence() can set this shared flag to true, so it is cleared for a plain return home.
  currentSceneChangeDetails::GotoModesFromGameplay = false;
  currentSceneChangeDetails::sceneName = std::string(kMainMenuScene);
  LoadingSceStatics::menuOrGamePlay = true;  // the alternate variant's transition goes to its menu
  leaveThroughSplash();
}

void GamePlayHud::OnNextPressed() {
  sendEvent("_Next");
  // The stored key moves on, say from 3 to 4, and the next HUD reads it in awake(); selectedLevel
  // here keeps the level just played.
  keys::SelectedLevel.set(keys::SelectedLevel.get() + 1);
  currentSceneChangeDetails::sceneName = std::string(kGameplayScene);
  oweInterstitialIf("NextLevelButtonAdActive");
  leaveThroughSplash();
}

// ---- outcome

bool GamePlayHud::decide(Outcome outcome) {
  // The first outcome fixes the state and fires OutcomeDecided. After a fail, a later win gets
  // false and its sequence is not started.
  if (outcome_ == Outcome::Open) {
    outcome_ = outcome;
    OutcomeDecided.invoke();
  }
  return outcome_ == outcome;
}

void GamePlayHud::ShowLevelCompleteDialog() {
  if (decide(Outcome::Won)) startSequence(winSequence());
}

void GamePlayHud::ShowFailedDialog() {
  if (decide(Outcome::Failed)) startSequence(failSequence());
}

eng::Sequence GamePlayHud::winSequence() {
  // The coins are added before the wait, so they are kept even if the sequence is cut short.
  addCoins(kLevelReward);
  if (LevelWinReward)
    LevelWinReward->text = std::to_string(kLevelReward);
  else
    eng::Log::write("GamePlayHud: LevelWinReward is not set");

  co_await eng::WaitSeconds{0};

  sendEvent("_Win");
  // The last level goes straight to the main menu, skipping the dialog, its ads and the progress
  // update below.
  if (selectedLevel == kLastLevelIndex) {
    currentSceneChangeDetails::GotoModesFromGameplay = (mode == 1);
    oweInterstitialIf("HomeButtonAdActive");
    currentSceneChangeDetails::sceneName = std::string(kMainMenuScene);
    LoadingSceStatics::menuOrGamePlay = true;
    leaveThroughSplash();
    co_return;
  }

  setActive(LevelComplete, "LevelComplete", true);
  if (AdController* ads = liveAds()) {
    ads->showNativeBannerAd();
    ads->HideBannerAd();
    if (AdController::remoteBool("LevelCompleteAdActive")) ads->ShowAd(AdController::AdType::INTERSTITIAL);
  }
  const std::string progressKey = keys::clearLevelsModeKey(mode);
  const int furthest = eng::Prefs::getInt(progressKey, keys::kClearLevelsMode0Default);
  // Progress grows just when the furthest level was played: with 4 stored, winning 4 stores 5,
  // while winning 2 again changes nothing.
  if (keys::SelectedLevel.get() == furthest) eng::Prefs::setInt(progressKey, furthest + 1);
}

eng::Sequence GamePlayHud::failSequence() {
  co_await eng::WaitSeconds{kFailDialogDelay};
  setActive(LevelFail, "LevelFail", true);
}

// ---- doubled reward

void GamePlayHud::TwoXreward() {
  AdController* ads = liveAds();
  if (!ads) return;
  // Set before the ad is requested, so a result that arrives during ShowAd() already finds the
  // request.
  Reward2x = true;
  if (ads->RewardConfirmationText)
    ads->RewardConfirmationText->text = kDoubleRewardQuestion;
  else
    eng::Log::write("GamePlayHud: the ad manager has no RewardConfirmationText");
  ads->ShowAd(AdController::AdType::REWARDED_INTERSTITIAL);
}

void GamePlayHud::GiveRewardInGamePlayAfterAd(bool value) {
  // A false result cancels the request, so a later true that belongs to another ad pays nothing.
  if (!value) {
    Reward2x = false;
    return;
  }
  if (!Reward2x) return;
  // Cleared before paying, so a repeated callback cannot pay twice for one request.
  Reward2x = false;
  // winSequence() already added the first share, so one more kLevelReward makes up the doubled
  // total shown on the label.
  addCoins(kLevelReward);
  if (LevelWinReward)
    LevelWinReward->text = std::to_string(2 * kLevelReward);
  else
    eng::Log::write("GamePlayHud: LevelWinReward is not set");
  eng::UiButton* button = TwoXRewardButton ? TwoXRewardButton->getComponent<eng::UiButton>() : nullptr;
  // Blocks a second press once the doubled reward is paid.
  if (button)
    button->interactable = false;
  else
    eng::Log::write("GamePlayHud: TwoXRewardButton has no button");
}

void GamePlayHud::PlayClickSound() {
  // The name has to match an effectClips entry exactly; otherwise the manager just logs it.
  if (SoundManager) SoundManager->playEffectSound("buttonClick");
}

}  // namespace gb
