/*
 * Turns drag events into held input axes. onDrag() sums pointer movement into an offset clamped to
 * the stick's radius and holds the axes there; update() then keeps holding them or calls
 * release(), using fresh_ to know whether a drag arrived since its last run.
 */
#include "content/gameplay/MoveStick.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"

namespace content {
namespace {
eng::InputSystem* input() { return eng::Runtime::current().findSystem<eng::InputSystem>(); }

float canvasScale(const eng::SceneObject& object) {
  for (const eng::SceneObject* o = &object; o; o = o->parent())
    if (auto* canvas = o->getComponent<eng::UiCanvas>()) return canvas->scaleFactor();
  return 1;
}
}  // namespace

void MoveStick::onDrag(const eng::PointerEvent& event) {
  eng::InputSystem* in = input();
  if (!in) return;
  if (!holding_) offset_ = {};
  // Pointer deltas are divided by the canvas scale to match radius: at scale 2, 20 pixels move the
  // knob 10 units.
  const float scale = canvasScale(gameObject());
  offset_ = offset_ + eng::Vec2{event.delta.x / scale, event.delta.y / scale};
  const float length = std::sqrt(offset_.x * offset_.x + offset_.y * offset_.y);
  if (length > radius && length > 0) offset_ = {offset_.x * radius / length, offset_.y * radius / length};
  holding_ = true;
  fresh_ = true;
  in->holdAxis(kHorizontal, offset_.x / radius);
  // The offset grows downward while the axis is positive upward, hence the sign.
  in->holdAxis(kVertical, -offset_.y / radius);
  if (knob) knob->anchoredPosition = offset_;
}

void MoveStick::update() {
  if (!holding_) return;
  eng::InputSystem* in = input();
  const bool fresh = fresh_;
  fresh_ = false;
  if (in && in->pointerDown() && fresh) return;
  if (in && in->pointerDown()) {
    // Held still: keep the axes where the knob is.
    in->holdAxis(kHorizontal, offset_.x / radius);
    in->holdAxis(kVertical, -offset_.y / radius);
    return;
  }
  // With the pointer already up, a fresh drag survives this update and is released in the next, so
  // a very short drag still moves the player.
  if (!fresh) release();
}

void MoveStick::onDisable() {
  if (holding_) release();
  fresh_ = false;
}

void MoveStick::release() {
  holding_ = false;
  offset_ = {};
  if (knob) knob->anchoredPosition = {};
  if (eng::InputSystem* in = input()) {
    in->holdAxis(kHorizontal, 0);
    in->holdAxis(kVertical, 0);
  }
}

}  // namespace content
