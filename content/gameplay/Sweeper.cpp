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
  velocity_ = (transform().position() - before) / dt;
}

void Sweeper::place() {
  const float length = (to - from).magnitude();
  if (length < 1e-3f) {
    transform().setPosition(from);
    return;
  }
  travelled_ = std::fmod(travelled_, 2 * length);
  const float s = travelled_ <= length ? travelled_ : 2 * length - travelled_;
  transform().setPosition(from + (to - from) * (s / length));
}

}  // namespace content
