#include "services/controller/ThirdPersonCamera.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "services/controller/HitInfo.h"
#include "services/controller/ThirdPersonPlayer.h"

namespace services::controller {

void ThirdPersonCamera::setPitch(float degrees) { pitch_ = eng::math::clamp(degrees, minPitch, maxPitch); }

void ThirdPersonCamera::start() { snap(); }

void ThirdPersonCamera::snap() {
  if (!target) return;
  pivot_ = target->transform().position() + pivotOffset;
  hasPivot_ = true;
  place();
}

void ThirdPersonCamera::lateUpdate() {
  if (!target) return;
  const float dt = eng::Time::deltaTime();
  const float lookX = eng::Input::getAxis("Mouse X");
  const float lookY = eng::Input::getAxis("Mouse Y");
  orbit_ += lookX * lookSpeed * dt;
  setPitch(pitch_ - lookY * lookSpeed * dt);

  if (auto* player = target->getComponent<ThirdPersonPlayer>();
      player && player->mode() == PlayerMode::Car && std::abs(player->carSpeed()) > 1 && std::abs(lookX) < 1e-3f) {
    orbit_ += eng::math::clamp(eng::math::deltaAngle(orbit_, player->heading()), -carRecenterSpeed * dt, carRecenterSpeed * dt);
  }

  const eng::Vec3 goal = target->transform().position() + pivotOffset;
  pivot_ = hasPivot_ ? eng::Vec3::lerp(pivot_, goal, eng::math::clamp01(followSmooth * dt)) : goal;
  hasPivot_ = true;
  place();
}

void ThirdPersonCamera::place() {
  const eng::Quat aim = eng::Quat::euler(pitch_, orbit_, 0);
  const eng::Vec3 back = -(aim * eng::Vec3::forward());
  float d = distance;
  if (avoidWalls && target) {
    eng::RaycastHit hit;
    if (raycastOthers(pivot_, back, distance, target->getComponent<eng::Rigidbody>(), hit))
      d = std::max(minDistance, hit.distance - 0.2f);
  }
  transform().setPosition(pivot_ + back * d);
  transform().setRotation(aim);
}

}  // namespace services::controller
