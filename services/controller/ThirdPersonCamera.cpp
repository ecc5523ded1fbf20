#include "services/controller/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "services/controller/HitInfo.h"
#include "services/controller/ThirdPersonPlayer.h"

namespace services::controller {

void ThirdPersonCamera::setPitch(float degrees) { pitch_ = eng::math::clamp(degrees, minPitch, maxPitch); }

void ThirdPersonCamera::start() { snap(); }

void ThirdPersonCamera::snap() {
  if (!target) return;
  hasDistance_ = false;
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
  lookTurned_ += lookX * lookSpeed * dt;
  setPitch(pitch_ - lookY * lookSpeed * dt);

  if (auto* player = target->getComponent<ThirdPersonPlayer>(); player && std::abs(lookX) < 1e-3f) {
    // Behind the player as it goes: the car once it rolls, the robot once it walks.
    float speed = 0;
    if (player->mode() == PlayerMode::Car) {
      speed = std::abs(player->carSpeed()) > 1 ? carRecenterSpeed : 0;
    } else if (auto* rb = target->getComponent<eng::Rigidbody>()) {
      const eng::Vec3 v = rb->velocity();
      walking_ = eng::Vec3(v.x, 0, v.z).magnitude() > 1 ? walking_ + dt : 0;
      speed = walking_ > robotRecenterDelay ? robotRecenterSpeed : 0;
    }
    if (speed > 0)
      orbit_ += eng::math::clamp(eng::math::deltaAngle(orbit_, player->heading()), -speed * dt, speed * dt);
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
    // The centre line and four lines to the corners of a box around the lens, so that a wall
    // beside the line (a building's corner when the orbit turns) pulls the camera in as well
    // as one across it.
    const eng::Vec3 right = aim * eng::Vec3::right();
    const eng::Vec3 up = aim * eng::Vec3::up();
    const eng::Rigidbody* self = target->getComponent<eng::Rigidbody>();
    eng::Physics::QueryBatch batch;  // the five lines look at one scene
    for (eng::Vec3 corner :
         {eng::Vec3{}, right * lensHalfWidth + up * lensHalfHeight,
          right * -lensHalfWidth + up * lensHalfHeight, right * lensHalfWidth - up * lensHalfHeight,
          right * -lensHalfWidth - up * lensHalfHeight}) {
      // From beside the pivot (a quarter of the box out, so that a wall the player hugs is not
      // behind the ray's start) to the box's corner at full distance.
      const eng::Vec3 from = pivot_ + corner * 0.25f;
      const eng::Vec3 line = pivot_ + back * distance + corner - from;
      const float length = line.magnitude();
      eng::RaycastHit hit;
      if (raycastOthers(from, line, length, self, hit))
        d = std::min(d, std::max(minDistance, distance * hit.distance / length - 0.2f));
    }
  }
  // Pulled in at once; back out no faster than outSpeed, so a passing pillar does not make it jump.
  const float dt = eng::Time::deltaTime();
  if (hasDistance_ && d > distance_ && dt > 0) d = std::min(d, distance_ + outSpeed * dt);
  distance_ = d;
  hasDistance_ = true;
  transform().setPosition(pivot_ + back * d);
  transform().setRotation(aim);
}

}  // namespace services::controller
