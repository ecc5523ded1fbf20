#include "engine/platform/backend/SdlInput.h"

#include <SDL.h>

#include <optional>

namespace eng {
namespace {

std::optional<Key> keyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_w: return Key::W;
    case SDLK_a: return Key::A;
    case SDLK_s: return Key::S;
    case SDLK_d: return Key::D;
    case SDLK_e: return Key::E;
    case SDLK_f: return Key::F;
    case SDLK_q: return Key::Q;
    case SDLK_r: return Key::R;
    case SDLK_p: return Key::P;
    case SDLK_m: return Key::M;
    case SDLK_F2: return Key::F2;
    default: return std::nullopt;
  }
}

}  // namespace

SdlInputState::SdlInputState() = default;
SdlInputState::~SdlInputState() = default;

void SdlInputState::beginFrame() {
  wentDown_.clear();
  motion_ = {};
  pointerChanged_ = false;
  std::vector<SDL_Event> pending;
  pending.swap(deferred_);
  for (const SDL_Event& e : pending) handle(e);
}

bool SdlInputState::isPointerEvent(const SDL_Event& e) const {
  return e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
}

void SdlInputState::handle(const SDL_Event& e) {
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
        if (!e.key.repeat) wentDown_.insert(*k);
        held_.insert(*k);
      }
      break;
    case SDL_KEYUP:
      if (auto k = keyOf(e.key.keysym.sym)) held_.erase(*k);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      if (buttons_ != 0 || locked_)
        motion_ = motion_ + Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const unsigned mask = SDL_BUTTON(e.button.button);
      buttons_ = down ? (buttons_ | mask) : (buttons_ & ~mask);
      pointer_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      if (e.button.button == SDL_BUTTON_LEFT && down != leftDown_) {
        leftDown_ = down;
        pointerChanged_ = true;
      }
      break;
    }
    default:
      break;
  }
}

void SdlInputState::releaseAll() {
  held_.clear();
  buttons_ = 0;
  if (leftDown_) {
    leftDown_ = false;
    pointerChanged_ = true;
  }
}

void SdlInputState::fill(InputFrame& frame, bool hidePointerPress) const {
  auto on = [this](Key a, Key b) {
    return held_.count(a) || held_.count(b) || wentDown_.count(a) || wentDown_.count(b);
  };
  frame.axes["Horizontal"] = (on(Key::D, Key::Right) ? 1.0f : 0.0f) - (on(Key::A, Key::Left) ? 1.0f : 0.0f);
  frame.axes["Vertical"] = (on(Key::W, Key::Up) ? 1.0f : 0.0f) - (on(Key::S, Key::Down) ? 1.0f : 0.0f);
  frame.axes["Mouse X"] = motion_.x * kMouseAxisPerPixel;
  frame.axes["Mouse Y"] = -motion_.y * kMouseAxisPerPixel;
  frame.keysDown.insert(wentDown_.begin(), wentDown_.end());
  frame.keysHeld.insert(held_.begin(), held_.end());
  frame.pointer = pointer_;
  frame.pointerDown = leftDown_ && !hidePointerPress;
}

}  // namespace eng
