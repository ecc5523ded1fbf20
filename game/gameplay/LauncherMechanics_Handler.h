#pragma once
// LauncherMechanics_Handler: fires a rocket from the on-screen launcher button.
//  - rocketLauncher_Clicked() (bound to the button): starts one firing sequence per click: play
//    `fireRocket`, wait 0.5 seconds of scaled time, then instantiate `rocket` as a root of the
//    active scene at the position `rocketSpawn_Point` has at that moment, with the rotation of the
//    `rocket` template itself. No cooldown and no ammunition: clicks closer than 0.5 s give
//    overlapping sequences, each launching its own rocket.
// A missing sound is logged and the rocket still fires; a missing spawn point or template is
// logged and no rocket appears. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Sequence.h"

namespace eng {
class AudioSource;
class SceneObject;
}  // namespace eng

namespace gb {

class LauncherMechanics_Handler : public eng::Component {
 public:
  static constexpr float kLaunchDelay = 0.5f;  // seconds of scaled time from click to rocket

  eng::Ref<eng::SceneObject> rocketSpawn_Point;
  eng::Prefab rocket;
  eng::Ref<eng::AudioSource> fireRocket;

  void rocketLauncher_Clicked();

 private:
  eng::Sequence fire();
};

}  // namespace gb
