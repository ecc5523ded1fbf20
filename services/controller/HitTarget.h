#pragma once
// A thing to hit: counts the hits its object takes and the damage, keeps the last one, and with
// logHits writes "<object> took a <Kick|Punch|Bullet> hit" to the log for each.
#include "engine/core/Component.h"
#include "services/controller/HitInfo.h"

namespace services::controller {

class HitTarget final : public eng::Component, public HitReceiver {
 public:
  bool logHits = true;
  int hits = 0;
  float damageTaken = 0;
  HitKind lastKind = HitKind::Punch;

  void onHit(const HitInfo& hit) override;
};

}  // namespace services::controller
