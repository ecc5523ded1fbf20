#pragma once
// Sweeper: a hazard that shuttles to and fro across the road between `from` and `to` (world
// points) at `speed` metres per second, so the player must pass while it is at the far side. It
// sits on a kinematic body (the level's LEvelFail beside it fails the level on contact); update()
// places it. `phase` (0..1 of a round trip, the level draws it from the run's seed) is where it
// starts. velocity() is its motion in the last frame, for whoever plans a way past it. Scaled time;
// main thread.
// Its `wheels` (pivots whose local z is the axle) roll with its motion, written only while it moves.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace content {

class Sweeper final : public eng::Component {
 public:
  eng::Vec3 from, to;
  float speed = 3;
  float phase = 0;
  std::vector<eng::Ref<eng::SceneObject>> wheels;
  float wheelRadius = 0.2f;

  void start() override;
  void update() override;

  eng::Vec3 velocity() const { return velocity_; }

 private:
  void place();

  float travelled_ = 0;  // metres along the round trip
  float wheelTurn_ = 0;  // degrees
  eng::Vec3 velocity_;
};

}  // namespace content
