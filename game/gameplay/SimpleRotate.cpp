/*
 * Scales the turn by frame time: a 0.05 s frame gives 1 degree.
 */
#include "game/gameplay/SimpleRotate.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace gb {

void SimpleRotate::update() { transform().rotate({0, 20 * eng::Time::deltaTime(), 0}); }

}  // namespace gb
