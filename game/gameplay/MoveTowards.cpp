/*
 * Steps its object towards a target each frame.
 */
#include "game/gameplay/MoveTowards.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace gb {

void MoveTowards::ChangeSpeed(float newSpeed) { speed = newSpeed; }

void MoveTowards::ChangeTarget(eng::SceneObject* newTarget) { target = newTarget; }

void MoveTowards::update() {
  if (!target) return;
  eng::Transform& t = transform();
  // Scaling by frame time keeps the pace independent of frame rate: speed 3 over 0.02 s moves 0.06
  // units.
  t.setPosition(
      eng::Vec3::moveTowards(t.position(), target->transform().position(), speed * eng::Time::deltaTime()));
}

}  // namespace gb
