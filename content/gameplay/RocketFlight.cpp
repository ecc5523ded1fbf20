#include "content/gameplay/RocketFlight.h"

#include <cmath>

#include "content/gameplay/WeaponEffects.h"
#include "engine/core/Clock.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/gameplay/ShakeCamera.h"
#include "services/controller/HitInfo.h"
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

void RocketFlight::awake() {
  eng::Vec3 f = transform().forward();
  auto* player = eng::Scenes::findObjectOfType<services::controller::ThirdPersonPlayer>();
  if (player) f = player->transform().forward();
  f.y = 0;
  if (f.magnitude() > 1e-4f) direction_ = f.normalized();
  transform().setRotation(eng::Quat::lookRotation(direction_));
  if (!player) return;

  eng::Vec3 at = transform().position();
  // Launched in mid-air (a fall, a knock): at the height the port has over the player's ground.
  const float lift = player->transform().position().y - player->groundHeight();
  if (lift > 0) at.y -= lift;
  // The port sits ahead of the player: something solid between the player and the port (a wall
  // the player stands at) is where the rocket starts, so that it strikes it.
  eng::Vec3 centre = player->transform().position();
  centre.y = at.y;
  const eng::Vec3 out = at - centre;
  eng::RaycastHit hit;
  if (out.magnitude() > 1e-3f &&
      services::controller::raycastOthers(centre, out, out.magnitude(),
                                          player->getComponent<eng::Rigidbody>(), hit) &&
      !partOfPlayer(hit.collider->gameObject()))
    at = hit.point;
  transform().setPosition(at);
}

void RocketFlight::update() {
  if (exploded_) return;
  const float travel = speed * eng::Time::deltaTime();
  const eng::Vec3 from = transform().position();
  // A long frame does not carry the rocket through a thin wall: it stops at the wall's face and
  // the contact follows on the next physics step.
  eng::RaycastHit hit;
  if (travel > 0 && eng::Physics::raycast(from, direction_, travel, hit, eng::QueryTriggers::Ignore) &&
      !partOfPlayer(hit.collider->gameObject())) {
    transform().setPosition(hit.point);
    return;
  }
  transform().setPosition(from + direction_ * travel);
}

void RocketFlight::onTriggerEnter(eng::Collider& other) {
  if (exploded_ || other.isTrigger || partOfPlayer(other.gameObject())) return;
  exploded_ = true;
  blastAt(transform().position());
  eng::destroy(&gameObject());
}

}  // namespace content
