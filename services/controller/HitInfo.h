#pragma once
// What a melee strike or a shot reports when it hits a collider, and how components on the hit
// object learn of it.
//
// A component that wants to hear of hits derives from HitReceiver as well as from eng::Component;
// deliverHit() calls onHit on every such component of the hit collider's object and, when it is
// another object, of the collider's attached rigidbody's object (the same two places the engine
// delivers contact callbacks to), each under the engine's exception guard, skipping components
// that are disabled, being destroyed or on inactive objects.
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace eng {
class Collider;
class Rigidbody;
class SceneObject;
}  // namespace eng

namespace services::controller {

enum class HitKind { Kick, Punch, Bullet };

const char* hitKindName(HitKind kind);

struct HitInfo {
  HitKind kind = HitKind::Punch;
  eng::SceneObject* attacker = nullptr;  // the player's root object
  eng::Collider* collider = nullptr;     // the collider struck; valid during the report only
  eng::Vec3 point;                       // world
  eng::Vec3 normal;                      // of the struck surface, world
  eng::Vec3 direction;                   // unit, the strike's direction
  float damage = 0;
  float distance = 0;  // from the strike's origin

  eng::SceneObject& object() const;  // the collider's own object
};

class HitReceiver {
 public:
  virtual ~HitReceiver() = default;
  virtual void onHit(const HitInfo& hit) = 0;
};

// Tells the hit object's receivers (see above). A dynamic, non-kinematic rigidbody attached to
// the struck collider is also pushed along the strike's direction with `impulse` (an impulse in
// newton-seconds; 0 pushes nothing).
void deliverHit(const HitInfo& hit, float impulse = 0);

// The nearest collider along the ray that is not a trigger and not part of `self` (colliders whose
// attached rigidbody is `self`); `self` may be null. Same contract as eng::Physics::raycast
// otherwise.
bool raycastOthers(eng::Vec3 origin, eng::Vec3 direction, float maxDistance, const eng::Rigidbody* self,
                   eng::RaycastHit& hit);

}  // namespace services::controller
