#pragma once
// loadingHandler: the transition scene ("Splash") that every change between the main menu and
// gameplay goes through. It reads where to go and whether an interstitial is owed from
// currentSceneChangeDetails, which the leaving scene filled in.
//
// When enabled it starts the transition: with an ad manager present, the native banner is asked
// for, the standard banner hidden and, if an interstitial is owed, the flag is cleared and the
// interstitial requested (without an ad manager the flag stays set for a later transition); then
// 8 s of game time pass (not extended while an ad is on screen), the native banner is hidden and
// the scene named by `sceneName` replaces this one (`sceneName` itself is left as it is).
//
// At its first frame it plays a random clip of the sound manager's first music group at the stored
// "MusicVolume". A missing sound manager or an empty music group is logged and the transition
// runs without music. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace gb {

class loadingHandler : public eng::Component {
 public:
  // Seconds of game time the transition scene stays before it loads the next scene.
  static constexpr float kWaitSeconds = 8.0f;

  void onEnable() override;
  void start() override;

 private:
  eng::Sequence Transition();
};

}  // namespace gb
