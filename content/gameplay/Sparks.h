#pragma once
// Sparks: makes the sparks of something live jump about. Every child of its object whose name
// begins with "Spark" is a spark; from the first frame on, `rate` times a second (on the scaled
// clock, so a run repeats exactly) each spark takes a new place within `jump` metres of where it
// was laid out and a new size between 40% and 120% of its own. Between those moments nothing is
// written. Put it on the object that is active only while the thing is live (PulseHazard's
// `live`): an inactive object's sparks are hidden and cost nothing. Drawn only; main thread.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace content {

class Sparks final : public eng::Component {
 public:
  float rate = 12;
  float jump = 0.12f;

  void start() override;
  void update() override;

  int sparkCount() const { return static_cast<int>(sparks_.size()); }

 private:
  struct Spark {
    eng::Ref<eng::SceneObject> object;
    eng::Vec3 position, scale;
  };
  std::vector<Spark> sparks_;
  long long step_ = -1;  // the last pose's number (seconds × rate)
};

}  // namespace content
