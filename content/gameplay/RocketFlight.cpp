#include "content/gameplay/RocketFlight.h"

#include <cmath>

#include "content/gameplay/WeaponEffects.h"
#include "engine/core/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/gameplay/ShakeCamera.h"
#include "services/controller/ThirdPersonPlayer.h"

namespace content {
namespace {

bool partOfPlayer(eng::SceneObject& o) {
  return o.root().getComponent<services::controller::ThirdPersonPlayer>() != nullptr;
}

}  // namespace

void blastAt(eng::Vec3 at) {
  eng::instantiate(eng::Resources::loadPrefab(kBlastPrefab), at, eng::Quat::identity());
  for (gb::ShakeCamera* shake : eng::Scenes::findObjectsOfType<gb::ShakeCamera>()) {
    const eng::Vec3 d = shake->transform().position() - at;
    if (d.magnitude() <= RocketFlight::kShakeRange) shake->DoShake();
  }
}

void RocketFlight::start() {
  eng::Vec3 f = transform().forward();
  if (auto* player = eng::Scenes::findObjectOfType<services::controller::ThirdPersonPlayer>())
    f = player->transform().forward();
  f.y = 0;
  if (f.magnitude() > 1e-4f) direction_ = f.normalized();
  transform().setRotation(eng::Quat::lookRotation(direction_));
}

void RocketFlight::update() {
  if (exploded_) return;
  transform().setPosition(transform().position() + direction_ * (speed * eng::Time::deltaTime()));
}

void RocketFlight::onTriggerEnter(eng::Collider& other) {
  if (exploded_ || other.isTrigger || partOfPlayer(other.gameObject())) return;
  exploded_ = true;
  blastAt(transform().position());
  eng::destroy(&gameObject());
}

}  // namespace content
