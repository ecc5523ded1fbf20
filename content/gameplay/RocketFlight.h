#pragma once
// RocketFlight: the flight and impact of a rocket from the player's launcher (the template
// "Effects/Rocket").
//  - awake() (the rocket stands where it was launched; no physics step has seen it yet): takes
//    the heading of the player that is in play (its root's forward, level) as the flight
//    direction and turns the rocket to face it; without a player it flies along its own forward. With a
//    player, the rocket starts at the height its port has over the player's ground (also when the player is
//    in the air), and where something solid stands between the player and the port, at that thing's face: a
//    wall the player stands at is struck.
//  - update(): moves `speed` × scaled frame time along that direction (the rocket's kinematic
//    body follows its transform), stopping at the face of a solid collider in its way.
//  - onTriggerEnter(): a solid collider that is not part of a player explodes the rocket: a blast
//    ("Effects/Blast") at the rocket's position, a shake of the player camera when it stands
//    within kShakeRange, and the rocket destroyed. Triggers and the players' colliders are
//    passed through. What the rocket hits learns of it through its own trigger callbacks (a
//    road block relays "Rocket" contacts with CustomEvents).
// A rocket that hits nothing is removed by its DisableMe. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace content {

class RocketFlight final : public eng::Component {
 public:
  static constexpr const char* kRocketTag = "Rocket";
  static constexpr float kShakeRange = 30;  // metres from the camera

  float speed = 26;  // metres per second

  void awake() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;

  eng::Vec3 direction() const { return direction_; }

 private:
  eng::Vec3 direction_{0, 0, 1};
  bool exploded_ = false;
};

// A blast at `at` and the camera's shake when it is close enough; shared by the rocket and the
// road blocks it breaks.
void blastAt(eng::Vec3 at);

}  // namespace content
