#pragma once
// LevelHandler: the entry point that the level's scene events call to end the level and to steer
// the HUD and cameras. It does nothing by itself.
//  - awake() (creation): finds the object carrying the scene's GamePlayHud into `gamePlayHUD` and
//    the object carrying the scene's Reference marker into `ReferenceCamera` (each may stay none;
//    that is logged, and the operations needing it log and do nothing). Only objects active at
//    creation are found.
//  - LevelComplete(): starts the win sequence of that GamePlayHud (GamePlayHud::ShowLevelCompleteDialog).
//  - ClickSound(): GamePlayHud::PlayClickSound.
//  - HideShowReferenceCamera(state) / HideShowGamePlayHUD(state): activate (true) or deactivate
//    (false) the reference-camera object or the HUD's object.
//  - SetCameraXvalues(xValue): when `thirdPersonCamera` is set, waits 0.35 s of scaled time and then
//    sets its horizontal orbit angle to xValue (each call its own sequence; the sequence stops with
//    this component's object); when it is not set, nothing happens.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class SceneObject;
}
namespace services::controller {
class ThirdPersonCamera;
}

namespace gb {

class LevelHandler : public eng::Component {
 public:
  static constexpr float kCameraTurnDelay = 0.35f;  // seconds of scaled time

  eng::Ref<eng::SceneObject> gamePlayHUD;                               // found at creation
  eng::Ref<eng::SceneObject> ReferenceCamera;                           // found at creation
  eng::Ref<services::controller::ThirdPersonCamera> thirdPersonCamera;  // scene editor; may be empty

  void awake() override;

  void LevelComplete();
  void ClickSound();
  void HideShowReferenceCamera(bool state);
  void HideShowGamePlayHUD(bool state);
  void SetCameraXvalues(float xValue);

 private:
  eng::Sequence turnCameraLater(float xValue);
};

}  // namespace gb
