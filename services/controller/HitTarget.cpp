/*
 * Tallies the hits that deliverHit() reports to its object, and logs each one while logHits is on.
 */
#include "services/controller/HitTarget.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace services::controller {

void HitTarget::onHit(const HitInfo& hit) {
  ++hits;
  damageTaken += hit.damage;
  lastKind = hit.kind;
  if (logHits) eng::Log::write(gameObject().name() + " took a " + hitKindName(hit.kind) + " hit");
}

}  // namespace services::controller
