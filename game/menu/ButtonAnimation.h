#pragma once
// ButtonAnimation: a button's spin. Each time it is enabled it turns its object one full turn
// (kTurnDegrees) about the object's own z axis over kSeconds of real time, so it also spins
// while the game is paused (time scale 0). When the turn ends, resetObject() sets the object's
// rotation to none (all angles 0). A spin left unfinished by an earlier enable (the object was
// hidden mid-turn) is cancelled and reset first, so every spin starts from none.
// Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace services::kit {
class Tween;
}

namespace gb {

class ButtonAnimation : public eng::Component {
 public:
  static constexpr float kTurnDegrees = 360;
  static constexpr float kSeconds = 2;

  void onEnable() override;
  void resetObject();

 private:
  eng::Ref<services::kit::Tween> spin_;
};

}  // namespace gb
