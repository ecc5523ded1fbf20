/*
 * Runs a timed transition between scenes. onEnable() starts the sequence that handles the ads and
 * the scene load, while start() deals with music on its own, so its early returns do not hold up
 * the scene change.
 */
#include "game/menu/loadingHandler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/ads/AdController.h"
#include "game/audio/soundManager.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/currentSceneChangeDetails.h"

namespace gb {

void loadingHandler::onEnable() { startSequence(Transition()); }

eng::Sequence loadingHandler::Transition() {
  if (AdController* ads = AdController::instance.get().get()) {
    ads->showNativeBannerAd();
    ads->HideBannerAd();
    if (currentSceneChangeDetails::ShowAd) {
      // Cleared along with the request, so one owed ad is not requested again by the next
      // transition.
      currentSceneChangeDetails::ShowAd = false;
      ads->ShowAd(AdController::AdType::INTERSTITIAL);
    }
  }
  co_await eng::WaitSeconds{kWaitSeconds};
  // Looked up again because a pointer taken before the wait could be out of date by now.
  if (AdController* ads = AdController::instance.get().get()) ads->hideNativeBannerAd();
  eng::Scenes::load(currentSceneChangeDetails::sceneName.get());
}

void loadingHandler::start() {
  soundManager* sound = soundManager::instance.get().get();
  if (!sound) {
    eng::Log::write("loadingHandler: no sound manager, the transition plays no music");
    return;
  }
  // The outer list is tested first because front() on an empty vector is undefined.
  if (sound->backgroundMusicClips.empty() || sound->backgroundMusicClips.front().clips.empty()) {
    eng::Log::write("loadingHandler: the sound manager's first music group has no clips, no music");
    return;
  }
  const auto& clips = sound->backgroundMusicClips.front().clips;
  const ClipPtr& clip = clips[eng::Random::range(0, static_cast<int>(clips.size()))];
  sound->playMusicSound(clip, keys::MusicVolume.get());
}

}  // namespace gb
