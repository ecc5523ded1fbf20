#pragma once
// DialogAnimation: slides a dialog (a UI object) in from a screen edge and out to another.
//  - playAnimation(), run each time the component is enabled: draws r = Random.range(1, 10000)
//    % 4, puts the dialog's local position at (0, 0, 0) (its resting place) and slides it there
//    over kEntrySeconds of game time from the screen edge of r: 0 right (x = screen width),
//    1 left (x = 0), 2 bottom, 3 top. The dialog is at that edge when playAnimation() returns.
//  - exitAnimation() (bound to close buttons): draws r afresh (entry and exit sides are
//    independent) and slides the dialog over kExitSeconds to: 0 x = -2 × screen width, 1 x = 2 ×
//    screen width, 2 two screen heights below the bottom, 3 two screen heights above the top;
//    then hideObject() hides the dialog's object. A slide still running is cancelled first.
// Coordinates are screen pixels of the dialog's pivot; only the axis of the drawn side moves.
// They are turned into the reference units of the dialog's local position through the scale of
// its parent's UI space. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace services::kit {
class Tween;
}

namespace gb {

class DialogAnimation : public eng::Component {
 public:
  static constexpr float kEntrySeconds = 2;
  static constexpr float kExitSeconds = 1.25f;

  void onEnable() override;
  void playAnimation();
  void exitAnimation();
  void hideObject();

  // The side drawn by the last playAnimation()/exitAnimation() (0..3), -1 before any.
  int lastEntrySide() const { return entrySide_; }
  int lastExitSide() const { return exitSide_; }

 private:
  static int drawSide();
  eng::Ref<services::kit::Tween> slide_;
  int entrySide_ = -1;
  int exitSide_ = -1;
};

}  // namespace gb
