/*
 * Carries a strike from the ray that finds its target to the components that react to it.
 * raycastOthers() finds what was struck, the caller fills a HitInfo from the result, and
 * deliverHit() pushes the struck body and then calls the receivers.
 */
#include "services/controller/HitInfo.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace services::controller {

const char* hitKindName(HitKind kind) {
  switch (kind) {
    case HitKind::Kick:
      return "Kick";
    case HitKind::Punch:
      return "Punch";
    case HitKind::Bullet:
      return "Bullet";
  }
  return "?";
}

// Precondition: collider is set.
eng::SceneObject& HitInfo::object() const { return collider->gameObject(); }

void deliverHit(const HitInfo& hit, float impulse) {
  if (!hit.collider) return;
  eng::Rigidbody* rb = hit.collider->attachedRigidbody();
  if (rb && impulse != 0 && !rb->isKinematic && rb->isActiveAndEnabled())
    rb->addForce(hit.direction * impulse, eng::ForceMode::Impulse);

  eng::SceneObject* targets[2] = {&hit.collider->gameObject(), nullptr};
  // When the body sits on the collider's own object the second slot stays null, so its receivers
  // hear of the hit once.
  if (rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
  eng::World& world = eng::Runtime::current().world();
  for (eng::SceneObject* o : targets) {
    if (!o || !o->activeInHierarchy() || o->destroying()) continue;
    std::vector<eng::Component*> receivers;  // a receiver may add components
    for (const auto& c : o->components())
      if (eng::componentAs<HitReceiver>(c.get())) receivers.push_back(c.get());
    for (eng::Component* c : receivers) {
      // Checked just before each call, as an earlier receiver may have disabled or destroyed this
      // one.
      if (c->destroying() || !c->isActiveAndEnabled()) continue;
      world.guarded(c, "onHit", [c, &hit] { eng::componentAs<HitReceiver>(c)->onHit(hit); });
    }
  }
}

bool raycastOthers(eng::Vec3 origin, eng::Vec3 direction, float maxDistance, const eng::Rigidbody* self,
                   eng::RaycastHit& hit) {
  // Unit length keeps hit.distance and the step below in the units of maxDistance; the camera
  // passes a line of another length.
  const eng::Vec3 dir = direction.normalized();
  float travelled = 0;
  eng::Physics::QueryBatch batch;  // nothing moves between the tries
  // A ray started inside a shape does not hit it, so stepping just past one of our own shapes
  // and casting again skips it.
  for (int tries = 0; tries < 8; ++tries) {
    if (!eng::Physics::raycast(origin, dir, maxDistance - travelled, hit, eng::QueryTriggers::Ignore))
      return false;
    if (!self || hit.collider->attachedRigidbody() != self) {
      // Distance counts from the first origin: 0.4 to our own shape, then 1 more after the step,
      // gives 0.41 + 1 = 1.41.
      hit.distance += travelled;
      return true;
    }
    const float advance = hit.distance + 0.01f;
    travelled += advance;
    origin = origin + dir * advance;
    if (travelled >= maxDistance) break;
  }
  // Clears the last hit on our own body, so that it is not handed back with a miss.
  hit = eng::RaycastHit{};
  return false;
}

}  // namespace services::controller
