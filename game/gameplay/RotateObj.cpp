/*
 * Turns the object by a step scaled to frame time on one selected axis: at the default speed a
 * 0.02 s frame gives 0.4 degrees.
 */
#include "game/gameplay/RotateObj.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace gb {

void RotateObj::update() {
  const float degrees = Speed * eng::Time::deltaTime();
  switch (rotateDirection) {
    case RotateX:
      transform().rotate({degrees, 0, 0});
      break;
    case RotateY:
      transform().rotate({0, degrees, 0});
      break;
    case RotateZ:
      transform().rotate({0, 0, degrees});
      break;
    default:
      break;
  }
}

}  // namespace gb
