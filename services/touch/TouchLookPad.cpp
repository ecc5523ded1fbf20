/*
 * Sums drag events into look axis values and holds them until an update passes with no new drag.
 * The first update after a drag clears fresh_, the next one releases.
 */
#include "services/touch/TouchLookPad.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace services::touch {
namespace {
eng::InputSystem* input() { return eng::Runtime::current().findSystem<eng::InputSystem>(); }
}  // namespace

void TouchLookPad::onDrag(const eng::PointerEvent& event) {
  eng::InputSystem* in = input();
  if (!in) return;
  // Starts a new sum after an update; drags of 10 and 5 pixels before it add up to 1.5 at
  // sensitivity 0.1.
  if (!fresh_) x_ = y_ = 0;
  x_ += event.delta.x * sensitivity;
  y_ += -event.delta.y * sensitivity;  // screen y runs down, the axis up
  fresh_ = true;
  holding_ = true;
  in->holdAxis(kLookX, x_);
  in->holdAxis(kLookY, y_);
}

void TouchLookPad::update() {
  if (fresh_)
    fresh_ = false;
  else if (holding_)
    release();
}

void TouchLookPad::onDisable() {
  if (holding_) release();
  fresh_ = false;
}

void TouchLookPad::release() {
  holding_ = false;
  x_ = y_ = 0;
  if (eng::InputSystem* in = input()) {
    in->holdAxis(kLookX, 0);
    in->holdAxis(kLookY, 0);
  }
}

}  // namespace services::touch
