#pragma once
// GamePlayHud: the gameplay scene's heads-up display and the owner of the level's outcome. It holds
// the pause, level-complete and level-failed panels and everything that happens outside play proper:
// pause and resume, leaving the level (restart, home, next) through the transition scene "Splash",
// the coin reward and stored progress, the doubled reward through a rewarded ad, click sounds and
// one analytics event per player action.
//
// What callers may rely on:
//  - awake() (creation): reads stored "Mode" (default 1) into `mode` and "selectedLevel" (default 0)
//    into `selectedLevel`, and takes the live sound manager into `SoundManager` (may stay none).
//  - start() (first frame): sends "Mode_<mode>_Level_<selectedLevel>_Start".
//  - Every ad call and every analytics event is made only while an ad manager is live
//    (gb::AdController::instance); without one the HUD still pauses, resumes, rewards and changes
//    scenes. Events go to the ad manager's `fbhandler` as a custom event with the name only; names
//    are "Mode_" + mode + "_Level_" + selectedLevel + suffix, with the values read at creation.
//  - Remote switches ("PauseButtonAdActive", "LevelCompleteAdActive", "RestartButtonAdActive",
//    "HomeButtonAdActive", "NextLevelButtonAdActive") are read at the moment of the action; an
//    unknown key reads false. An interstitial "owed at the transition" means setting
//    currentSceneChangeDetails::ShowAd; a switch that is off leaves the flag as it is.
//  - The win and fail sequences are timed sequences owned by this component, in scaled time; they
//    stop when the HUD's object is deactivated or destroyed.
//  - Missing editor fields (panels, label, button, the pause panel's PausePanelSoundHandler) are
//    logged and the step that needs them is skipped; the rest of the operation still runs.
// Main thread only.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Sequence.h"
#include "game/ads/RewardReceivers.h"

namespace eng {
class SceneObject;
class UiText;
}  // namespace eng

namespace gb {

class soundManager;

class GamePlayHud : public GameplayRewardReceiver {
 public:
  static constexpr float kPausedTimeScale = 0.0001f;
  static constexpr int kLevelReward = 1000;        // coins per level won, and again for the doubled reward
  static constexpr int kLastLevelIndex = 4;        // the episode's last level (0-based)
  static constexpr float kFailDialogDelay = 2.0f;  // seconds of scaled time

  // ---- fields, in declaration order (`Reward2x`, declared by GameplayRewardReceiver, is set by
  // TwoXreward and cleared by GiveRewardInGamePlayAfterAd; initially false)
  eng::Ref<eng::SceneObject> PauseDialog;       // the pause panel; carries a PausePanelSoundHandler
  eng::Ref<eng::SceneObject> LevelComplete;     // the level-complete panel
  eng::Ref<eng::SceneObject> LevelFail;         // the level-failed panel
  eng::Ref<soundManager> SoundManager;          // set at creation: the live sound manager, or none
  int selectedLevel = 0;                        // set at creation from stored "selectedLevel"
  int mode = 1;                                 // set at creation from stored "Mode"
  eng::Ref<eng::SceneObject> TwoXRewardButton;  // on the level-complete panel; has a UiButton
  eng::Ref<eng::UiText> LevelWinReward;         // the coin reward shown on the level-complete panel

  // The level's outcome: decided by the first win or fail sequence started, and final. Once it is
  // decided no sequence of the other outcome starts (a failed level cannot be won and paid, a
  // won one cannot fail); a further sequence of the same outcome runs as before.
  enum class Outcome { Open, Won, Failed };
  Outcome outcome() const { return outcome_; }
  // Runs once, when the outcome is decided (before that outcome's sequence starts): the scene
  // stops the player's controls here.
  eng::SceneEvent OutcomeDecided;

  void awake() override;
  void start() override;

  // Starts the win sequence: at once adds 1000 to stored "Coins" and shows "1000" in
  // `LevelWinReward`; on a later frame sends "_Win", then either (level index 4) leaves for the
  // main menu through "Splash" (GotoModesFromGameplay true for episode 1, false otherwise; ShowAd
  // under "HomeButtonAdActive"; no dialog, no progress change) or opens the level-complete panel,
  // swaps the banners (native up, standard down), shows an interstitial under
  // "LevelCompleteAdActive" and, when stored "selectedLevel" equals stored "clearLevelsMode0" +
  // mode, adds 1 to that key. Every call starts its own sequence and pays again.
  void ShowLevelCompleteDialog();
  // Starts the fail sequence: 2 seconds of scaled time later the level-failed panel is activated.
  // No event, ad, time-scale or stored-state change.
  void ShowFailedDialog();
  // Pauses every sound (the pause panel's PausePanelSoundHandler), sets the time scale to 0.0001,
  // opens the pause panel; with an ad manager: "_Pause", native banner up, standard banner down,
  // and an interstitial at once under "PauseButtonAdActive".
  void OnPausePressed();
  // Focus lost while the level is played (not won, no panel open; a fail dialog still owed waits
  // it out): the pause of OnPausePressed, which the player ends with resume. Focus regained
  // changes nothing.
  void onApplicationFocus(bool hasFocus) override;
  // Resumes the sounds, sets the time scale to exactly 1; with an ad manager: "_Resume", native
  // banner down, standard banner up; closes the pause panel.
  void OnResumePressed();
  // Time scale 1, "_Restart", ShowAd under "RestartButtonAdActive", sceneName = the active scene's
  // name, then loads "Splash" (replacing all scenes). Stored "selectedLevel" is kept.
  void OnRestartPressed();
  // Time scale 1, "_BackToHome", ShowAd under "HomeButtonAdActive", GotoModesFromGameplay false,
  // sceneName "MainMenu", the alternate transition's menuOrGamePlay true (either variant's
  // "Splash" leads to its menu), then loads "Splash". The last level's win leaves the same way.
  void OnHomePressed();
  // "_Next" (named after the level just played), stored "selectedLevel" + 1, sceneName
  // "GamePlay 3-New", ShowAd under "NextLevelButtonAdActive", then loads "Splash". The time scale
  // is not touched.
  void OnNextPressed();
  // Only with an ad manager: sets `Reward2x`, writes the confirmation question into the ad
  // manager's RewardConfirmationText and asks for a REWARDED_INTERSTITIAL ad.
  void TwoXreward();
  // The rewarded ad's result, called by the ad manager in "GamePlay 3-New". true while `Reward2x`
  // is set: clears it, adds 1000 more to stored "Coins", shows "2000" and makes the doubled-reward
  // button non-interactable. false: clears `Reward2x`, grants nothing. true without a pending
  // request: nothing.
  void GiveRewardInGamePlayAfterAd(bool value) override;
  // Plays the effect "buttonClick" through `SoundManager`; silent when there is none.
  void PlayClickSound();

  // The analytics event name for `suffix` ("_Start", "_Pause", ...), built from mode and
  // selectedLevel as they are now.
  std::string eventName(const std::string& suffix) const;

 private:
  eng::Sequence winSequence();
  eng::Sequence failSequence();
  void sendEvent(const std::string& suffix) const;
  void setActive(const eng::Ref<eng::SceneObject>& panel, const char* field, bool value) const;
  void pauseSounds(bool on) const;
  static void leaveThroughSplash();
  bool decide(Outcome outcome);

  Outcome outcome_ = Outcome::Open;
};

}  // namespace gb
