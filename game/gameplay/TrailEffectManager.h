#pragma once
// TrailEffectManager: makes the trail on its own object pulse in length. At its first frame it
// takes the object's TrailRenderer and starts the pulse: every 0.1 s of scaled time one step —
// while shrinking (isMoveUp clear) and the trail time is above 0.1 s, the time falls by 0.05,
// else isMoveUp sets; then while growing (isMoveUp set) and the time is below 0.1 s, it rises by
// 0.05, else isMoveUp clears. A longer trail thus shrinks to 0.1 s and then swings between about
// 0.05 and 0.15 s. Without a trail on its object nothing pulses (logged).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace services::kit {
class TrailRenderer;
}

namespace gb {

class TrailEffectManager : public eng::Component {
 public:
  eng::Ref<services::kit::TrailRenderer> trailRender;
  bool isMoveUp = false;

  void start() override;

 private:
  eng::Sequence Pulse();
};

}  // namespace gb
