/*
 * Wraps a clock over one on/off cycle and switches the child to match, only when its state
 * differs.
 */
#include "content/gameplay/PulseHazard.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace content {

void PulseHazard::start() {
  t_ = phase * (onTime + offTime);
  apply();
}

void PulseHazard::update() {
  t_ = std::fmod(t_ + eng::Time::deltaTime(), onTime + offTime);
  apply();
}

bool PulseHazard::isLive() const { return t_ < onTime; }

// With the defaults, t_ = 2 leaves 1.5 + 2 - 2 = 1.5 s until live.
float PulseHazard::secondsToChange() const { return isLive() ? onTime - t_ : onTime + offTime - t_; }

void PulseHazard::apply() {
  if (live && live->activeSelf() != isLive()) live->setActive(isLive());
}

}  // namespace content
