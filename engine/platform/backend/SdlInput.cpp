/*
 * Collects SDL keyboard, mouse and controller events into per-frame state and writes that state
 * out as one InputFrame. beginFrame clears what belonged to the last frame and replays the mouse
 * events held back from it, handle then applies or holds back each new event, and fill reads the
 * result. So fill has to run after the frame's events and before the next beginFrame. Keys held on
 * the keyboard and on controllers are tracked apart, because they are counted differently, and are
 * joined only in fill.
 */
#include "engine/platform/backend/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace eng {
namespace {

// Matches SDL's keycode, which follows the keyboard layout, rather than the physical position.
// With nullopt, apply ignores the key.
std::optional<Key> keyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_w:
      return Key::W;
    case SDLK_a:
      return Key::A;
    case SDLK_s:
      return Key::S;
    case SDLK_d:
      return Key::D;
    case SDLK_e:
      return Key::E;
    case SDLK_f:
      return Key::F;
    case SDLK_q:
      return Key::Q;
    case SDLK_r:
      return Key::R;
    case SDLK_p:
      return Key::P;
    case SDLK_m:
      return Key::M;
    case SDLK_F2:
      return Key::F2;
    default:
      return std::nullopt;
  }
}

// F comes from the right shoulder here and from the right trigger in apply, so one key can have
// two holders at once.
std::optional<Key> keyOfButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Space;
    case SDL_CONTROLLER_BUTTON_X:
      return Key::Q;
    case SDL_CONTROLLER_BUTTON_Y:
      return Key::E;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::R;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return Key::F;
    case SDL_CONTROLLER_BUTTON_BACK:
      return Key::Escape;
    default:
      return std::nullopt;
  }
}

// A stick's axis past the dead zone, rescaled to -1..1.
float deadZoned(float v) {
  // Subtracting the dead zone before scaling makes the output start from 0 at its edge instead of
  // jumping: 0.2 gives 0, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
  const float dz = SdlInputState::kStickDeadZone;
  const float a = std::fabs(v);
  return a <= dz ? 0.0f : std::copysign(std::min(1.0f, (a - dz) / (1 - dz)), v);
}

// The Sint16 range is lopsided: -32768 / 32767 falls just below -1, hence the clamp on that side
// only.
float rawAxis(Sint16 v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }

}  // namespace

SdlInputState::SdlInputState() = default;
SdlInputState::~SdlInputState() = default;

// The clearing has to come before the replay, since replayed events count as this frame's motion
// and pointer change.
void SdlInputState::beginFrame() {
  wentDown_.clear();
  motion_ = {};
  pointerChanged_ = false;
  // Swapped out first because handle may push events back into deferred_ during the loop. Press,
  // release, press in one frame thus spreads over three frames, one change in each.
  std::vector<SDL_Event> pending;
  pending.swap(deferred_);
  for (const SDL_Event& e : pending) handle(e);
}

bool SdlInputState::isPointerEvent(const SDL_Event& e) const {
  return e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
}

void SdlInputState::handle(const SDL_Event& e) {
  // Once one mouse event waits, the later ones must wait too, even plain motion; otherwise the
  // pointer would move ahead of a click that happened earlier. Keys are not held back: wentDown_
  // already remembers a short tap.
  if (isPointerEvent(e) && (!deferred_.empty() || pointerChanged_)) {
    deferred_.push_back(e);  // keeps the order of the mouse's events
    return;
  }
  apply(e);
}

void SdlInputState::apply(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (auto k = keyOf(e.key.keysym.sym)) {
        // A repeat is no new press, but it still marks the key as held, so a key kept down through
        // releaseAll becomes held again at its next repeat.
        if (!e.key.repeat) wentDown_.insert(*k);
        held_.insert(*k);
      }
      break;
    case SDL_KEYUP:
      if (auto k = keyOf(e.key.keysym.sym)) held_.erase(*k);
      break;
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under this id; they move neither the pointer nor
      // the axes.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      // Steps add up, because several motion events can arrive in one frame.
      if (buttons_ != 0 || locked_)
        motion_ = motion_ + Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // One bit per button: left is 1, middle 2, right 4. Any set bit lets motion drive the mouse
      // axes.
      const unsigned mask = SDL_BUTTON(e.button.button);
      buttons_ = down ? (buttons_ | mask) : (buttons_ & ~mask);
      pointer_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      // Only a real change of the left button counts, so a repeated state does not hold back the
      // rest of the frame's mouse events.
      if (e.button.button == SDL_BUTTON_LEFT && down != leftDown_) {
        leftDown_ = down;
        pointerChanged_ = true;
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const float v = rawAxis(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          left_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          left_.y = v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          right_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          right_.y = v;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          // The trigger acts as a button with its threshold at half travel: 16384 is on, 16383 is
          // off. Comparing with triggerFire_ makes one press out of many axis events.
          const bool on = v > 0.5f;
          if (on && !triggerFire_) {
            wentDown_.insert(Key::F);
            padHeld_.insert(Key::F);
          } else if (!on && triggerFire_) {
            // Erasing by iterator drops a single F; erasing by value would also drop the one held
            // by the shoulder button.
            if (auto it = padHeld_.find(Key::F); it != padHeld_.end()) padHeld_.erase(it);
          }
          triggerFire_ = on;
          break;
        }
        default:
          break;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (auto k = keyOfButton(e.cbutton.button)) {
        wentDown_.insert(*k);
        padHeld_.insert(*k);
      }
      break;
    case SDL_CONTROLLERBUTTONUP:
      // The entry may be gone already when releaseAll ran while the button was down.
      if (auto k = keyOfButton(e.cbutton.button))
        if (auto it = padHeld_.find(*k); it != padHeld_.end()) padHeld_.erase(it);
      break;
    default:
      break;
  }
}

// Leaves wentDown_ alone, so a key pressed earlier in this frame is still reported as having gone
// down.
void SdlInputState::releaseAll() {
  held_.clear();
  padHeld_.clear();
  left_ = right_ = {};
  triggerFire_ = false;
  buttons_ = 0;
  // Counts as the frame's pointer change, so a new press in the same frame waits and the release
  // is seen first.
  if (leftDown_) {
    leftDown_ = false;
    pointerChanged_ = true;
  }
}

void SdlInputState::fill(InputFrame& frame, bool hidePointerPress) const {
  // Including wentDown_ lets a key tapped within one frame still move the axis for that frame.
  auto on = [this](Key a, Key b) {
    return held_.count(a) || held_.count(b) || wentDown_.count(a) || wentDown_.count(b);
  };
  const float keysX = (on(Key::D, Key::Right) ? 1.0f : 0.0f) - (on(Key::A, Key::Left) ? 1.0f : 0.0f);
  const float keysY = (on(Key::W, Key::Up) ? 1.0f : 0.0f) - (on(Key::S, Key::Down) ? 1.0f : 0.0f);
  // Any direction key takes both axes from the stick, even when the keys cancel: A with D gives 0
  // whatever the stick says, and W alone also sets Horizontal to 0.
  const bool keysMove =
      on(Key::D, Key::Right) || on(Key::A, Key::Left) || on(Key::W, Key::Up) || on(Key::S, Key::Down);
  frame.axes["Horizontal"] = keysMove ? keysX : deadZoned(left_.x);
  // SDL's stick y grows downwards and the engine's axis upwards, hence the minus.
  frame.axes["Vertical"] = keysMove ? keysY : -deadZoned(left_.y);
  // Mouse and stick add up: 30 pixels to the right with the stick at full tilt give 30 * 0.1 + 1.2
  // = 4.2.
  frame.axes["Mouse X"] = motion_.x * kMouseAxisPerPixel + deadZoned(right_.x) * kStickLookPerFrame;
  frame.axes["Mouse Y"] = -motion_.y * kMouseAxisPerPixel - deadZoned(right_.y) * kStickLookPerFrame;
  frame.keysDown.insert(wentDown_.begin(), wentDown_.end());
  frame.keysHeld.insert(held_.begin(), held_.end());
  frame.keysHeld.insert(padHeld_.begin(), padHeld_.end());
  frame.pointer = pointer_;
  // Only the report is masked; leftDown_ keeps following the real button.
  frame.pointerDown = leftDown_ && !hidePointerPress;
}

}  // namespace eng
