/*
 * Keeps one distance along a round trip, which place() folds into a position on the line. update()
 * advances it, then derives velocity and wheel roll from the real change of position, so both
 * follow the turn at either end.
 */
#include "content/gameplay/Sweeper.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace content {

void Sweeper::start() {
  travelled_ = phase * 2 * (to - from).magnitude();
  place();
}

void Sweeper::update() {
  const float dt = eng::Time::deltaTime();
  if (dt <= 0) return;
  const eng::Vec3 before = transform().position();
  travelled_ += speed * dt;
  place();
  const eng::Vec3 moved = transform().position() - before;
  velocity_ = moved / dt;
  // Rolling along its own x: the top of a wheel goes the way the sweeper goes.
  const float along = eng::Vec3::dot(moved, transform().right());
  if (wheels.empty() || std::abs(along) < 1e-6f) return;
  // Moving toward +x needs a negative turn about z: 0.1 m on a 0.2 m wheel is 0.5 rad, about -28.6
  // degrees.
  wheelTurn_ = eng::math::repeat(wheelTurn_ - along / wheelRadius * eng::math::kRad2Deg, 360);
  for (const auto& w : wheels)
    if (w) w->transform().localRotation = eng::Quat::euler(0, 0, wheelTurn_);
}

void Sweeper::place() {
  const float length = (to - from).magnitude();
  // Also keeps a zero length out of the fmod and the division below.
  if (length < 1e-3f) {
    transform().setPosition(from);
    return;
  }
  travelled_ = std::fmod(travelled_, 2 * length);
  const float s = travelled_ <= length ? travelled_ : 2 * length - travelled_;
  transform().setPosition(from + (to - from) * (s / length));
}

}  // namespace content
