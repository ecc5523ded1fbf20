/*
 * Keeps the heading in its own copy, so turns made by other code are overwritten.
 */
#include "game/gameplay/Rotate.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace gb {

void Rotate::start() { angle = transform().eulerAngles(); }

void Rotate::update() {
  angle.y += eng::Time::deltaTime() * 100;
  transform().setEulerAngles(angle);
}

}  // namespace gb
