/*
 * Moves a menu camera between targets in two stages. update() only decides which target is
 * current, and lateUpdate() then eases the camera towards it, starting from the camera's own
 * present angle and height, so no separate easing state is kept.
 */
#include "game/menu/SmoothFollowMainMenu.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace gb {

void SmoothFollowMainMenu::update() {
  switchTime += eng::Time::deltaTime();
  if (switchTime >= targetSwitchTime) {
    switchTime = 0;
    if (!target.empty()) targetIndex = (targetIndex + 1) % static_cast<int>(target.size());
  }
}

void SmoothFollowMainMenu::lateUpdate() {
  if (targetIndex < 0 || targetIndex >= static_cast<int>(target.size())) return;
  eng::SceneObject* t = target[targetIndex].get();
  if (!t) return;
  const float dt = eng::Time::deltaTime();
  eng::Transform& cam = transform();
  const eng::Transform& tt = t->transform();
  const eng::Vec3 targetPos = tt.position();

  const float wantedAngle = tt.eulerAngles().y;
  const float wantedHeight = targetPos.y + height;
  const float currentAngle = cam.eulerAngles().y;
  const float currentHeight = cam.position().y;

  // Brings the difference into the range -180 to 180: from 350 to 10 degrees, -340 becomes 20, so
  // the camera does not swing the long way round.
  float d = std::fmod(wantedAngle - currentAngle, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  // The clamp stops a long frame from overshooting: a damping of 3 over 0.5 s gives 1.5, limited
  // to 1, which lands on the target angle.
  const float newAngle = currentAngle + d * eng::math::clamp(rotationDamping * dt, 0, 1);
  const float newHeight =
      currentHeight + (wantedHeight - currentHeight) * eng::math::clamp(heightDamping * dt, 0, 1);

  eng::Vec3 pos = targetPos - distance * (eng::Quat::euler(0, newAngle, 0) * eng::Vec3::forward());
  pos.y = newHeight;
  cam.setPosition(pos);
  cam.lookAt(targetPos);
}

void SmoothFollowMainMenu::switchTarget() {
  if (target.empty())
    target.push_back(extraTarget);
  else
    target[0] = extraTarget;
}

}  // namespace gb
