/*
 * Fires single shots that strike at once along a ray. fireAlong() does the whole shot in one call:
 * it checks the interval, casts the ray, spawns the shell and spark, and reports the hit to
 * listeners before the struck object's receivers.
 */
#include "services/controller/PlayerWeapon.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace services::controller {
namespace {

// Starts at the object itself and climbs, so a gun on a child object finds its carrier's body.
const eng::Rigidbody* bodyAbove(const eng::SceneObject& o) {
  for (const eng::SceneObject* p = &o; p; p = p->parent())
    if (auto* rb = p->getComponent<eng::Rigidbody>()) return rb;
  return nullptr;
}

// A look rotation needs an up direction that is not parallel to its forward, so floors and
// ceilings use world forward instead.
eng::Quat facing(eng::Vec3 normal) {
  return std::abs(normal.y) > 0.99f ? eng::Quat::lookRotation(normal, eng::Vec3::forward())
                                    : eng::Quat::lookRotation(normal);
}

}  // namespace

bool PlayerWeapon::ready() const {
  return isActiveAndEnabled() && !destroying() && eng::Time::time() - lastShot_ >= fireInterval;
}

void PlayerWeapon::fire() { fireAlong({}); }

bool PlayerWeapon::fireAlong(eng::Vec3 direction) {
  if (!ready()) return false;
  // Set before the events are raised, so a listener that fires again is held to the interval.
  lastShot_ = eng::Time::time();
  ++shots_;
  eng::SceneObject& from = muzzle ? *muzzle : gameObject();
  const eng::Vec3 dir = direction.magnitude() > 1e-6f ? direction.normalized() : from.transform().forward();
  const eng::Vec3 origin = from.transform().position();

  eng::RaycastHit ray;
  // Cast before the shell is spawned, so the shot cannot strike its own shell.
  const bool struck = raycastOthers(origin, dir, range, bodyAbove(gameObject()), ray);

  eng::SceneObject& port = shellPort ? *shellPort : from;
  if (eng::SceneObject* shell =
          eng::instantiate(shellPrefab, port.transform().position(), port.transform().rotation()))
    onShellSpawned.invoke(shell);

  if (struck) {
    if (eng::SceneObject* spark = eng::instantiate(hitSparkPrefab, ray.point, facing(ray.normal)))
      onSparkSpawned.invoke(spark);
    HitInfo h;
    h.kind = HitKind::Bullet;
    h.attacker = &gameObject().root();
    h.collider = ray.collider;
    h.point = ray.point;
    h.normal = ray.normal;
    h.direction = dir;
    h.damage = damage;
    h.distance = ray.distance;
    onHit.invoke(h);
    deliverHit(h, impactImpulse);
  }
  onFired.invoke();
  return true;
}

}  // namespace services::controller
