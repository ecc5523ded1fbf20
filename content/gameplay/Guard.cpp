/*
 * Each frame update() reduces the guard to one number, its distance along the patrol line, and
 * picks a goal on that line: the player's projection while watching, the pacing point otherwise.
 * It steps toward the goal, knocks the player back if near enough, and hands the distance walked
 * to pose(). Rocket contacts and hits both end in takeDamage(), and once health is used up
 * update() does nothing more.
 */
#include "content/gameplay/Guard.h"

#include <algorithm>
#include <cmath>

#include "content/gameplay/RocketFlight.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "services/controller/ThirdPersonPlayer.h"

namespace content {

void Guard::start() {
  // The one player in play (the others of the scene are inactive and not found).
  player_ = eng::Scenes::findObjectOfType<services::controller::ThirdPersonPlayer>();
  // A round trip is twice the line: phase 0.75 on a 10 m line gives 15 m, which update() folds to
  // 5 m on the way back.
  patrol_ = phase * 2 * (to - from).magnitude();
}

void Guard::update() {
  const float dt = eng::Time::deltaTime();
  if (!alive() || dt <= 0) return;
  const eng::Vec3 line = to - from;
  const float length = line.magnitude();
  if (length < 1e-3f) return;
  const eng::Vec3 across = line / length;
  const eng::Vec3 at = transform().position();
  const float now = (at - from).x * across.x + (at - from).z * across.z;

  float goal;
  // Filled in only inside the condition below, after the player is known to be active, so it may
  // be read only when watching is true.
  eng::Vec3 toPlayer;
  const bool watching =
      player_ && player_->isActiveAndEnabled() &&
      (toPlayer = player_->transform().position() - at, toPlayer.y = 0, toPlayer.magnitude()) < watchRange;
  if (watching) {
    // In front of the player: its place across the road, within the patrol line.
    const eng::Vec3 p = player_->transform().position() - from;
    goal = std::clamp(p.x * across.x + p.z * across.z, 0.0f, length);
  } else {
    // The pacing point runs at half speed, so a guard left behind by a chase can catch up with it;
    // it waits while the guard watches. On a 10 m line, 14 m folds to 6 m.
    patrol_ = std::fmod(patrol_ + speed * 0.5f * dt, 2 * length);
    goal = patrol_ <= length ? patrol_ : 2 * length - patrol_;
  }
  const float next = eng::math::moveTowards(now, goal, speed * dt);
  transform().setPosition(from + across * next + eng::Vec3{0, at.y - from.y, 0});

  if (watching && toPlayer.magnitude() < reach && eng::Time::time() - lastKnock_ >= knockInterval) {
    lastKnock_ = eng::Time::time();
    // With the player on the guard's centre there is no direction to normalize, so the guard's own
    // forward is used.
    const eng::Vec3 away = toPlayer.magnitude() > 1e-3f ? toPlayer.normalized() : transform().forward();
    player_->knockBack(away * knockSpeed);
  }
  pose(std::abs(next - now), dt);
}

void Guard::pose(float moved, float dt) {
  constexpr float kStride = 1.6f;  // metres per step cycle
  // Relies on update() having rejected dt <= 0. Pacing at half speed gives 0.5, a swing of 16
  // degrees.
  const float pace = speed > 0 ? std::min(1.0f, moved / dt / speed) : 0;
  const float swing = eng::math::moveTowards(swing_, pace, 6 * dt);
  const bool punching = eng::Time::time() - lastKnock_ < punchPose;
  if (swing == swing_ && swing == 0 && punching == punching_) return;  // standing still, as posed
  swing_ = swing;
  punching_ = punching;
  stride_ = std::fmod(stride_ + moved, kStride);
  const float s = std::sin(stride_ / kStride * 6.2831853f) * 32 * swing_;
  auto set = [](const eng::Ref<eng::SceneObject>& limb, float degrees) {
    if (limb) limb->transform().localRotation = eng::Quat::euler(degrees, 0, 0);
  };
  set(legL, -s);
  set(legR, s);
  set(armL, s * 0.8f);
  set(armR, punching_ ? -90.0f : -s * 0.8f);
}

void Guard::onTriggerEnter(eng::Collider& other) {
  if (other.gameObject().tag == RocketFlight::kRocketTag)
    takeDamage(rocketDamage > 0 ? rocketDamage : health);
}

void Guard::onHit(const services::controller::HitInfo& hit) { takeDamage(hit.damage); }

void Guard::takeDamage(float damage) {
  // Ignoring hits after death keeps the blast to one per guard.
  if (!alive() || damage <= 0) return;
  health -= damage;
  if (alive()) return;
  blastAt(transform().position() + eng::Vec3{0, 1, 0});
  gameObject().setActive(false);
}

}  // namespace content
