#pragma once
// The look pad: an invisible UI area (the right half of the screen, see TouchControls.h) whose
// pointer drags drive the look axes "Mouse X" and "Mouse Y", as the mouse does on the desktop.
// A drag's movement in a frame, in pixels, times sensitivity is held on the axes for that frame
// (x to the right positive, y upwards positive); the frame after the last movement releases
// them. A headless drag between two frames counts for the next frame. Releasing the axes also
// ends a hold a driver script put on them, so scripts should not drag the pad and hold the look
// axes at once.
#include "engine/core/Component.h"

namespace eng {
struct PointerEvent;
}

namespace services::touch {

class TouchLookPad final : public eng::Component {
 public:
  static constexpr const char* kLookX = "Mouse X";
  static constexpr const char* kLookY = "Mouse Y";

  float sensitivity = 0.1f;  // axis units per pixel (the desktop mouse's scale)

  void onDrag(const eng::PointerEvent& event) override;
  void update() override;
  void onDisable() override;

 private:
  void release();

  float x_ = 0, y_ = 0;  // this frame's movement
  bool fresh_ = false;   // moved since the last update
  bool holding_ = false;
};

}  // namespace services::touch
