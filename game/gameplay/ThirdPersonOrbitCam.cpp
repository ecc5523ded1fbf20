/*
 * Builds each camera position from the followed vehicle's position plus two offsets: the pivot
 * offset turned by heading alone, the camera offset by heading and pitch. awake() derives the
 * starting pose, ray length and default field of view, then fills the target values that the
 * setters change later. lateUpdate() applies the look axes, picks a camera depth by sight tests
 * and eases the smoothed offsets towards it. The setters write targets only, so their effect shows
 * at the next lateUpdate().
 */
#include "game/gameplay/ThirdPersonOrbitCam.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "game/gameplay/SelectedVehicle.h"

namespace gb {
namespace {

// True when hit lies on `object` or one of its descendants.
bool onObject(const eng::RaycastHit& hit, const eng::SceneObject& object) {
  // hit.collider is dereferenced unchecked, so call this only after a raycast has reported a hit.
  for (const eng::SceneObject* o = &hit.collider->gameObject(); o; o = o->parent())
    if (o == &object) return true;
  return false;
}

}  // namespace

eng::SceneObject* ThirdPersonOrbitCam::followed() {
  return selectedVehicle(player, "ThirdPersonOrbitCam on '" + gameObject().path() + "'", reportedPlayer_);
}

void ThirdPersonOrbitCam::awake() {
  cam = &transform();
  eng::SceneObject* vehicle = followed();
  // Without a vehicle, `at` is chosen so that adding both offsets again gives the camera's present
  // position.
  const eng::Vec3 at = vehicle ? vehicle->transform().position() : cam->position() - pivotOffset - camOffset;
  cam->setPosition(at + pivotOffset + camOffset);
  cam->setRotation(eng::Quat::identity());
  relCameraPos = cam->position() - at;
  // The default offsets sum to (0, 1.7, -3), length about 3.45, so the forward sight ray reaches
  // about 2.95.
  relCameraPosMag = relCameraPos.magnitude() - 0.5f;

  smoothPivotOffset = pivotOffset;
  smoothCamOffset = camOffset;
  camera_ = getComponent<eng::Camera>();
  if (camera_)
    defaultFOV = camera_->fieldOfView;
  else
    eng::Log::write("ThirdPersonOrbitCam on '" + gameObject().path() +
                    "': no Camera on its object, field of view not eased");
  ResetTargetOffsets();
  // Must follow the reading of defaultFOV above, which it copies into targetFOV.
  ResetFOV();
  ResetMaxVerticalAngle();
}

void ThirdPersonOrbitCam::lateUpdate() {
  const float dt = eng::Time::deltaTime();
  angleH += eng::math::clamp(eng::Input::getAxis("Mouse X"), -1, 1) * horizontalAimingSpeed * dt;
  // The outer clamp works on the accumulated angle, so pushing against a limit stores no excess to
  // undo.
  angleV = eng::math::clamp(
      angleV + eng::math::clamp(eng::Input::getAxis("Mouse Y"), -1, 1) * verticalAimingSpeed * dt,
      minVerticalAngle, targetMaxVerticalAngle);

  const eng::Quat yaw = eng::Quat::euler(0, angleH, 0);
  const eng::Quat aim = eng::Quat::euler(-angleV, angleH, 0);
  cam->setRotation(aim);

  if (camera_) camera_->fieldOfView += (targetFOV - camera_->fieldOfView) * eng::math::clamp01(dt);

  eng::SceneObject* vehicle = followed();
  // Rotation and field of view are already updated here; only the position needs a vehicle.
  if (!vehicle) return;
  const eng::Vec3 at = vehicle->transform().position();
  const eng::Vec3 base = at + yaw * targetPivotOffset;

  // With depth -3 the tries are -3, -2.5 and so on to 0, where the loop stops even if the view is
  // blocked. A positive depth skips the loop and keeps the wanted offset.
  eng::Vec3 noCollisionOffset = targetCamOffset;
  // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): half-metre steps in from the wanted distance
  for (float z = targetCamOffset.z; z <= 0; z += 0.5f) {
    noCollisionOffset.z = z;
    if (DoubleViewingPosCheck(*vehicle, base + aim * noCollisionOffset, std::abs(z)) || z == 0) break;
  }

  // At smooth 10 a 0.02 s frame covers a fifth of the gap; the clamp keeps frames over 0.1 s from
  // overshooting.
  const float t = eng::math::clamp01(smooth * dt);
  smoothPivotOffset = eng::Vec3::lerp(smoothPivotOffset, targetPivotOffset, t);
  smoothCamOffset = eng::Vec3::lerp(smoothCamOffset, noCollisionOffset, t);
  cam->setPosition(at + yaw * smoothPivotOffset + aim * smoothCamOffset);
}

float ThirdPersonOrbitCam::halfHeight(eng::SceneObject& vehicle) {
  auto* capsule = vehicle.getComponent<eng::CapsuleCollider>();
  if (!capsule) capsule = vehicle.getComponentInChildren<eng::CapsuleCollider>(true);
  if (capsule) return capsule->height * 0.5f;
  if (!reportedCapsule_)
    eng::Log::write("ThirdPersonOrbitCam on '" + gameObject().path() + "': vehicle '" + vehicle.path() +
                    "' has no CapsuleCollider, sight lines aim at its position");
  reportedCapsule_ = true;
  return 0;
}

// A hit on the vehicle itself counts as a clear view; the backward ray also accepts the camera's
// own colliders.
bool ThirdPersonOrbitCam::DoubleViewingPosCheck(eng::SceneObject& vehicle, eng::Vec3 checkPos,
                                                float distance) {
  const eng::Vec3 focus = vehicle.transform().position() + eng::Vec3::up() * halfHeight(vehicle);
  eng::RaycastHit hit;
  // Forward: from the spot towards the vehicle. Triggers never block the view.
  if (eng::Physics::raycast(checkPos, focus - checkPos, relCameraPosMag, hit, eng::QueryTriggers::Ignore) &&
      !onObject(hit, vehicle))
    return false;
  // Backward: from the vehicle towards the spot, as far as the spot's depth.
  if (eng::Physics::raycast(focus, checkPos - focus, distance, hit, eng::QueryTriggers::Ignore) &&
      !onObject(hit, vehicle) && !onObject(hit, gameObject()))
    return false;
  return true;
}

void ThirdPersonOrbitCam::SetTargetOffsets(eng::Vec3 newPivotOffset, eng::Vec3 newCamOffset) {
  targetPivotOffset = newPivotOffset;
  targetCamOffset = newCamOffset;
}

void ThirdPersonOrbitCam::ResetTargetOffsets() {
  targetPivotOffset = pivotOffset;
  targetCamOffset = camOffset;
}

void ThirdPersonOrbitCam::SetYCamOffset(float y) { targetCamOffset.y = y; }

void ThirdPersonOrbitCam::SetFOV(float customFOV) { targetFOV = customFOV; }

void ThirdPersonOrbitCam::ResetFOV() { targetFOV = defaultFOV; }

// A lowered limit cuts angleV at the next lateUpdate() without easing.
void ThirdPersonOrbitCam::SetMaxVerticalAngle(float angle) { targetMaxVerticalAngle = angle; }

void ThirdPersonOrbitCam::ResetMaxVerticalAngle() { targetMaxVerticalAngle = maxVerticalAngle; }

void ThirdPersonOrbitCam::FindPlayer() {}

}  // namespace gb
