#pragma once
// The player's third-person camera. It sits on the camera object and, after every frame, orbits
// `target` (the player's root): the pivot (target position + pivotOffset) follows the target
// smoothly (the fraction followSmooth × dt of the way each frame), the camera stands `distance`
// behind the pivot along its aim (pitch `pitch()` down, heading `orbitAngle()`) and looks at it.
//  - Look axes: "Mouse X" turns the orbit angle, "Mouse Y" the pitch (up looks up), each at
//    lookSpeed degrees per second per unit of axis; the pitch stays within minPitch..maxPitch.
//  - setOrbitAngle / setPitch set the angles directly (the pitch held in range); the camera is
//    there at the end of the frame.
//  - Walls: with avoidWalls, scenery (no triggers, not the target's colliders) between the pivot
//    and the camera or the corners of a box of lensHalfWidth × lensHalfHeight around it pulls the
//    camera in at once, down to minDistance; it goes back out at outSpeed metres per second.
//  - While no look input comes, the orbit eases behind the player as it goes: behind the car
//    once it rolls (carRecenterSpeed degrees per second), behind the robot once it has walked
//    for robotRecenterDelay seconds (robotRecenterSpeed; a short side-step leaves the view).
// All in scaled time: a paused game holds the camera.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace services::controller {

class ThirdPersonCamera final : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> target;
  eng::Vec3 pivotOffset{0, 1.6f, 0};
  float distance = 6;
  float minDistance = 1;
  float lookSpeed = 180;
  float minPitch = -20;
  float maxPitch = 60;
  float followSmooth = 8;
  bool avoidWalls = true;
  float carRecenterSpeed = 60;
  float robotRecenterSpeed = 75;
  float robotRecenterDelay = 0.75f;
  float lensHalfWidth = 0.5f;
  float lensHalfHeight = 0.3f;
  float outSpeed = 4;

  float orbitAngle() const { return orbit_; }
  // Degrees the look axis has turned the orbit so far (the easing behind the player not counted).
  float lookTurned() const { return lookTurned_; }
  void setOrbitAngle(float degrees) { orbit_ = degrees; }
  float pitch() const { return pitch_; }
  void setPitch(float degrees);
  // Puts the pivot on the target at once (no smoothing) and places the camera.
  void snap();

  void start() override;
  void lateUpdate() override;

 private:
  void place();

  float orbit_ = 0;
  float lookTurned_ = 0;
  float walking_ = 0;  // seconds the robot has been walking
  float distance_ = 0;
  bool hasDistance_ = false;
  float pitch_ = 15;
  eng::Vec3 pivot_;
  bool hasPivot_ = false;
};

}  // namespace services::controller
