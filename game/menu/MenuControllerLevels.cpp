// MenuController: episode and level choice, the level panel's refresh and the level start
// through the transition scene.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdController.h"
#include "game/menu/MenuController.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/SceneNames.h"
#include "game/state/currentSceneChangeDetails.h"

namespace gb {

namespace {
// Child positions of a level button's markers.
constexpr int kLocked = 0;
constexpr int kCleared = 1;
constexpr int kCurrent = 2;
constexpr int kRewardVideo = 3;
}  // namespace

// ---- markers

eng::SceneObject* MenuController::levelMarker(int level, int child) const {
  // The range is checked before the cast, since a negative index would turn into a huge size_t.
  if (level < 0 || level >= static_cast<int>(levels.size())) return nullptr;
  eng::UiButton* button = levels[static_cast<size_t>(level)].get();
  if (!button || child < 0 || child >= button->transform().childCount()) return nullptr;
  return &button->transform().child(child)->gameObject();
}

void MenuController::setLevelMarker(int level, int child, bool shown) {
  if (eng::SceneObject* marker = levelMarker(level, child)) marker->setActive(shown);
}

void MenuController::setLevelInteractable(int level, bool value) {
  if (level < 0 || level >= static_cast<int>(levels.size())) return;
  if (eng::UiButton* button = levels[static_cast<size_t>(level)].get()) button->interactable = value;
}

// ---- the refresh

void MenuController::checkClearLevels() {
  // Works in passes: all buttons are locked, 0 to open are unlocked and marked cleared, then open
  // becomes current and open + 1 offers the reward video. With 5 buttons and a stored 2, buttons 0
  // and 1 end cleared, 2 is current, 3 offers the video and 4 stays locked.
  const int episode = keys::Mode.get();
  const int stored = eng::Prefs::getInt(keys::clearLevelsModeKey(episode), keys::kClearLevelsMode0Default);
  const int count = static_cast<int>(levels.size());
  // A value that no part of the game writes (a store changed by hand) is held within the buttons
  // for the layout and for the level to play.
  const int open = std::clamp(stored, 0, std::max(count - 1, 0));
  // With 5 buttons a stored 9 gives 4, and only the log tells of it: the stored progress is not
  // rewritten. With no buttons the max() keeps the upper bound at 0, as std::clamp needs a bound
  // not below the lower one.
  if (open != stored)
    eng::Log::write("MenuController: stored furthest open level " + std::to_string(stored) + " of episode " +
                    std::to_string(episode) + " is outside the " + std::to_string(count) +
                    " level buttons; level " + std::to_string(open) + " is used");

  // Locking everything first removes what a refresh for another episode left on the buttons.
  for (int i = 0; i < count; ++i) {
    setLevelMarker(i, kLocked, true);
    setLevelMarker(i, kCleared, false);
    setLevelMarker(i, kCurrent, false);
    if (i != 0) setLevelMarker(i, kRewardVideo, false);
    setLevelInteractable(i, false);
  }
  // The test against count matters when there are no buttons, because open is 0 even then.
  for (int i = 0; i <= open && i < count; ++i) {
    setLevelInteractable(i, true);
    setLevelMarker(i, kLocked, false);
    setLevelMarker(i, kCleared, true);
    setLevelMarker(i, kCurrent, false);
    if (i != 0) setLevelMarker(i, kRewardVideo, false);
  }
  const auto markCurrent = [&] {
    // Takes back the cleared marker that the loop above also gave to this level.
    setLevelMarker(open, kLocked, false);
    setLevelMarker(open, kCleared, false);
    setLevelMarker(open, kCurrent, true);
    if (open != 0) setLevelMarker(open, kRewardVideo, false);
  };
  markCurrent();
  // The last level has no successor: with 5 buttons and open at 4, no video is offered.
  if (open < count - 1) {
    setLevelMarker(open + 1, kLocked, false);
    setLevelMarker(open + 1, kCleared, false);
    setLevelMarker(open + 1, kCurrent, false);
    setLevelMarker(open + 1, kRewardVideo, true);
    // Must accept presses although the level is not open yet, so that selectLevelBtn() can find
    // the video marker active and request the ad.
    setLevelInteractable(open + 1, true);
  }
  // gotoGamePlay() stores no level itself, so the furthest open one is preselected here.
  keys::SelectedLevel.set(open);
  markCurrent();
}

// ---- episodes and levels

void MenuController::GoToEpisodeSelection() {
  if (!isShown(VahicleSelectPnl)) return;
  setShown(VahicleSelectPnl, false);
  setShown(EpisodeSelectionPanel, true);
}

void MenuController::gotoLevelSelection(int episode) {
  if (AdController* ads = adManager()) {
    ads->CustomAnalyticsEvent("Mode_" + std::to_string(episode) + "_Selected");
    if (AdController::remoteBool("ModesButtonAdActive")) ads->ShowAd(AdController::AdType::INTERSTITIAL);
  }
  // Has to be stored before the refresh, which reads the episode back from this key.
  keys::Mode.set(episode);
  checkClearLevels();
  if (!isShown(EpisodeSelectionPanel)) return;
  setShown(EpisodeSelectionPanel, false);
  setShown(LevelSelectPnl, true);
}

void MenuController::selectLevelBtn(int level) {
  if (level != 0) {
    eng::SceneObject* offer = levelMarker(level, kRewardVideo);
    if (offer && offer->activeSelf()) {
      levelToUnlockAsReward = level;
      WatchVideoAdToUnlockLevel();
      // Returns without storing the level as selected or starting the game.
      return;
    }
  }
  keys::SelectedLevel.set(level);
  startSequence(waitLoadingScreen());
}

void MenuController::UnlockLevelAsReward(int level) {
  // Makes the same request as an offered button, but without looking at the marker.
  levelToUnlockAsReward = level;
  WatchVideoAdToUnlockLevel();
}

void MenuController::WatchVideoAdToUnlockLevel() {
  AdController* ads = adManager();
  if (!ads) return;
  // Raised before ShowAd(), so the request is already marked as pending when the ad starts;
  // without a manager it is not raised.
  RewardUnlockLevel = true;
  setText(ads->RewardConfirmationText,
          "Are You Sure You Want To Watch Reward Video Ad ? \n To Unlock This Level");
  ads->ShowAd(AdController::AdType::REWARDED_INTERSTITIAL);
}

void MenuController::gotoGamePlay() { startSequence(waitLoadingScreen()); }

eng::Sequence MenuController::waitLoadingScreen() {
  co_await eng::WaitSeconds{0.0f};
  // The shared statics are filled before the load, because the transition scene takes over from
  // there. With the remote setting off, ShowAd keeps its earlier value.
  currentSceneChangeDetails::sceneName = scenes::kGameplay;
  // Read even without an ad manager: the transition scene owns the interstitial.
  if (AdController::remoteBool("LevelsButtonAdActive")) currentSceneChangeDetails::ShowAd = true;
  eng::Scenes::load(scenes::kTransition);
}

}  // namespace gb
