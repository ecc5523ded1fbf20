/*
 * Scales the per-second rate by frame time, so speed ignores frame rate.
 */
#include "content/menu/ShowcaseSpin.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace content {

void ShowcaseSpin::update() { transform().rotate({0, degreesPerSecond * eng::Time::deltaTime(), 0}, true); }

}  // namespace content
