#pragma once
// MoveStick: the on-screen movement stick of the gameplay HUD (lower left). A pointer drag on its
// object moves the knob within `radius` reference units of the stick's centre and holds the axes
// "Horizontal" (right positive) and "Vertical" (up positive) at the knob's offset / radius, so
// the player walks or drives as with W A S D. The gesture starts at the stick's centre; the axes
// are released and the knob springs back in the first frame in which the pointer is up (a
// headless drag therefore counts for one frame), and when the stick is disabled.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
struct PointerEvent;
class UiRect;
}  // namespace eng

namespace content {

class MoveStick final : public eng::Component {
 public:
  static constexpr const char* kHorizontal = "Horizontal";
  static constexpr const char* kVertical = "Vertical";

  eng::Ref<eng::UiRect> knob;  // moved with the drag; at (0, 0) when released
  float radius = 70;

  void onDrag(const eng::PointerEvent& event) override;
  void update() override;
  void onDisable() override;

 private:
  void release();

  eng::Vec2 offset_;  // reference units, y down
  bool holding_ = false;
  bool fresh_ = false;  // a drag event since the last update
};

}  // namespace content
