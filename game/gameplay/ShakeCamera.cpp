#include "game/gameplay/ShakeCamera.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

namespace gb {
namespace {

eng::Vec3 insideUnitSphere() {
  while (true) {
    const eng::Vec3 p{eng::Random::range(-1.0f, 1.0f), eng::Random::range(-1.0f, 1.0f),
                      eng::Random::range(-1.0f, 1.0f)};
    if (eng::Vec3::dot(p, p) <= 1) return p;
  }
}

}  // namespace

void ShakeCamera::DoShake() {
  OriginalPos = transform().position();
  OriginalRot = transform().rotation();
  if (isShakeRunning) return;  // the running shake goes on around the pose just taken
  shake_ = startSequence(ProcessShake());
}

eng::Sequence ShakeCamera::ProcessShake() {
  isShakeRunning = true;
  float intensity = shakeIntensity;
  while (intensity > 0) {
    if (shakePosition) {
      transform().setPosition(OriginalPos + insideUnitSphere() * intensity);
    }
    if (shakeRotation) {
      auto jitter = [intensity] { return 0.2f * eng::Random::range(-intensity, intensity); };
      const float x = OriginalRot.x + jitter();
      const float y = OriginalRot.y + jitter();
      const float z = OriginalRot.z + jitter();
      const float w = OriginalRot.w + jitter();
      transform().setRotation(eng::Quat{x, y, z, w});
    }
    intensity -= shakeDecay;
    co_await eng::NextFrame{};
  }
  isShakeRunning = false;
}

void ShakeCamera::onDisable() {
  // A shake cut short by the deactivation would otherwise leave isShakeRunning set for good, and
  // every later shake would be refused.
  shake_.stop();
  isShakeRunning = false;
}

}  // namespace gb
