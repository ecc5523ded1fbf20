#pragma once
// Guard: a patrol robot holding a stretch of road. It walks across the road between `from` and
// `to` (world points at its feet): on its own it paces to and fro (starting at `phase` of a round
// trip, drawn from the run's seed); once the player comes within watchRange it steps in front of
// it, at `speed`. Its solid collider on a kinematic body stops the player; a player that comes
// within `reach` of its centre is knocked back at knockSpeed (ThirdPersonPlayer::knockBack), at
// most once per knockInterval.
// It is beaten by what the player's robot deals: kicks, punches and shots take their damage off
// `health` (HitReceiver); a rocket's contact (the "Rocket" tag) takes rocketDamage (0: all of it:
// an armoured guard outlasts a rocket and must be worn down besides). Beaten, it goes in a
// blast (blastAt) and its object is deactivated. Scaled time; main thread.
// Its limbs (`armL` … `legR`, pivots at the joints; any may be empty) swing with its stride while
// it walks and stand straight while it stands; the right arm thrusts forward for punchPose
// seconds from each knock. They are written only when their pose changes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "services/controller/HitInfo.h"

namespace eng {
class SceneObject;
}

namespace services::controller {
class ThirdPersonPlayer;
}

namespace content {

class Guard final : public eng::Component, public services::controller::HitReceiver {
 public:
  eng::Vec3 from, to;
  float speed = 4;
  float phase = 0;
  float health = 60;
  float watchRange = 14;
  float reach = 1.4f;
  float knockSpeed = 11;
  float knockInterval = 0.6f;
  float rocketDamage = 0;
  float punchPose = 0.3f;
  eng::Ref<eng::SceneObject> armL, armR, legL, legR;

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onHit(const services::controller::HitInfo& hit) override;

  bool alive() const { return health > 0; }

 private:
  void takeDamage(float damage);
  void pose(float moved, float dt);

  eng::Ref<services::controller::ThirdPersonPlayer> player_;
  float patrol_ = 0;  // metres along the round trip
  float lastKnock_ = -1e9f;
  float stride_ = 0;  // metres walked, for the limbs' swing
  float swing_ = 0;   // the swing's amplitude, 0 (standing) to 1 (full pace)
  bool punching_ = false;
};

}  // namespace content
