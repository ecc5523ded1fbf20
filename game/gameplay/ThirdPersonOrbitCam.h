#pragma once
// ThirdPersonOrbitCam: a camera that orbits the vehicle chosen in the menu. It sits on the camera
// object and moves that object after every frame; the player turns it with the look axes
// "Mouse X" / "Mouse Y", and it pulls in towards the vehicle when scenery hides it.
//
// The followed vehicle P is the entry of `player` at the stored "SelectedPlayer" index, read
// anew each time (entry 0 when the stored index lies outside the list, logged once). With no
// vehicle the camera holds its place, though the look axes still turn it.
//
// At creation (awake) the camera stands at P + pivotOffset + camOffset with no rotation, and the
// smoothed and target offsets, the default field of view (its Camera's) and the upper vertical
// limit are set from the settings.
// After every frame (scaled dt):
//  - angleH turns by "Mouse X" × horizontalAimingSpeed × dt; angleV by "Mouse Y" ×
//    verticalAimingSpeed × dt, held within minVerticalAngle..targetMaxVerticalAngle (axes held
//    within -1..1). The camera looks along pitch -angleV, heading angleH.
//  - The field of view eases towards targetFOV by the fraction dt of the way.
//  - Sight line: from targetCamOffset's depth (when 0 or less) towards 0 in steps of 0.5, the
//    first depth from which P can be seen is aimed at: from that spot a ray towards P (raised by
//    half its capsule's height) must meet nothing but P or triggers within relCameraPosMag, and
//    a ray back from P must meet nothing but P, the camera or triggers within the depth. P's
//    colliders are its object's and its children's; without a capsule the rays aim at P's
//    position (logged once).
//  - The pivot and camera offsets ease towards their targets by the fraction smooth × dt, and
//    the camera stands at P + heading × pivot offset + aim × camera offset.
// Operations for scene events and other components: SetTargetOffsets, ResetTargetOffsets,
// SetYCamOffset, SetFOV, ResetFOV, SetMaxVerticalAngle, ResetMaxVerticalAngle; FindPlayer does
// nothing. Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Camera;
class SceneObject;
class Transform;
}  // namespace eng

namespace gb {

class ThirdPersonOrbitCam : public eng::Component {
 public:
  std::vector<eng::Ref<eng::SceneObject>> player;  // one per vehicle, in the menu's order
  eng::Vec3 pivotOffset{0, 1, 0};
  eng::Vec3 camOffset{0, 0.7f, -3};
  float smooth = 10;
  float horizontalAimingSpeed = 400;
  float verticalAimingSpeed = 400;
  float maxVerticalAngle = 30;
  float minVerticalAngle = -60;
  float angleH = 0;
  float angleV = 0;
  eng::Transform* cam = nullptr;
  eng::Vec3 relCameraPos;
  float relCameraPosMag = 0;
  eng::Vec3 smoothPivotOffset;
  eng::Vec3 smoothCamOffset;
  eng::Vec3 targetPivotOffset;
  eng::Vec3 targetCamOffset;
  float defaultFOV = 60;
  float targetFOV = 60;
  float targetMaxVerticalAngle = 30;

  void SetTargetOffsets(eng::Vec3 newPivotOffset, eng::Vec3 newCamOffset);
  void ResetTargetOffsets();
  void SetYCamOffset(float y);
  void SetFOV(float customFOV);
  void ResetFOV();
  void SetMaxVerticalAngle(float angle);
  void ResetMaxVerticalAngle();
  void FindPlayer();

  void awake() override;
  void lateUpdate() override;

 private:
  eng::SceneObject* followed();
  // Whether vehicle can be seen from checkPos, the backward ray reaching `distance` far.
  bool DoubleViewingPosCheck(eng::SceneObject& vehicle, eng::Vec3 checkPos, float distance);
  float halfHeight(eng::SceneObject& vehicle);

  eng::Ref<eng::Camera> camera_;
  bool reportedPlayer_ = false;
  bool reportedCapsule_ = false;
};

}  // namespace gb
