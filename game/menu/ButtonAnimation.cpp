/*
 * Runs the button's spin as a real-time tween on each enable, putting the rotation back to none on
 * completion and before a spin still running is replaced.
 */
#include "game/menu/ButtonAnimation.h"

#include "engine/core/SceneObject.h"
#include "services/kit/Tween.h"

namespace gb {

using services::kit::Tween;

void ButtonAnimation::onEnable() {
  if (Tween* old = spin_.get(); old && old->running()) {
    old->cancel();
    resetObject();
  }
  services::kit::TweenOptions options;
  options.time = services::kit::TweenTime::Real;
  // The callback tests a Ref, so a tween that outlives the component resets nothing.
  options.onComplete = [self = eng::Ref<ButtonAnimation>(this)] {
    if (self) self->resetObject();
  };
  spin_ = Tween::rotateAround(gameObject(), eng::Vec3{0, 0, 1}, kTurnDegrees, kSeconds, std::move(options));
}

void ButtonAnimation::resetObject() { transform().setRotation(eng::Quat::identity()); }

}  // namespace gb
