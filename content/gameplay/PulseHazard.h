#pragma once
// PulseHazard: a hazard that is live for `onTime` seconds, then dead for `offTime`, over and
// over: `live` (a child carrying the solid collider, the level's LEvelFail and the glow) is active
// only while it is live. `phase` (0..1 of a cycle, drawn from the run's seed) is where the cycle
// starts; the cycle begins with the live part. isLive() and secondsToChange() are for whoever
// plans a way past it. Scaled time; main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace content {

class PulseHazard final : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> live;
  float onTime = 1.5f;
  float offTime = 2;
  float phase = 0;

  void start() override;
  void update() override;

  bool isLive() const;
  float secondsToChange() const;

 private:
  void apply();
  float t_ = 0;  // seconds into the cycle
};

}  // namespace content
