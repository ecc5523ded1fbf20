#pragma once
// MainMenuAnimation: the hero's intro loop in the main menu. At its first frame it takes the
// legacy Animation of its own object and runs, until its object is deactivated or destroyed:
// play kClip forward at speed 1; wait 3 s of game time; play it backwards (speed -1, from its
// end); wait 3 s; again from the start. Without an Animation, or without the clip, it logs one
// line and does nothing.
// Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class Animation;
}

namespace gb {

class MainMenuAnimation : public eng::Component {
 public:
  static constexpr const char* kClip = "RobotIntocar";
  static constexpr float kHoldSeconds = 3;

  void start() override;

 private:
  eng::Sequence introLoop();

  eng::Ref<eng::Animation> Anim;
};

}  // namespace gb
