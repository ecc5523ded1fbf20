/*
 * Holds one frame of input and answers queries from it. beginFrame() empties the axis and key
 * sets, lets the backend fill the frame, then adds the keys queued by pressKey(), so queries read
 * one settled state until the next call. Held axes are kept outside the frame and therefore
 * outlast it. The static Input functions forward to the InputSystem of the current Runtime.
 */
#include "engine/input/Input.h"

#include <array>
#include <cmath>

#include "engine/core/Runtime.h"

namespace eng {
namespace {

// The size must equal the number of rows: spare elements would hold null names, which
// keyFromName() would then compare with.
constexpr std::array<std::pair<Key, const char*>, 20> kKeyNames{{
    {Key::Escape, "Escape"},
    {Key::Space, "Space"},
    {Key::Return, "Return"},
    {Key::Tab, "Tab"},
    {Key::LeftShift, "LeftShift"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::W, "W"},
    {Key::A, "A"},
    {Key::S, "S"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::P, "P"},
    {Key::M, "M"},
    {Key::F2, "F2"},
}};

}  // namespace

const char* keyName(Key key) {
  for (auto& [k, n] : kKeyNames)
    if (k == key) return n;
  return "?";
}

// The match is exact, so "escape" fails; out keeps its old value on failure.
bool keyFromName(std::string_view name, Key& out) {
  for (auto& [k, n] : kKeyNames)
    if (name == n) {
      out = k;
      return true;
    }
  return false;
}

InputSystem::InputSystem() : backend_(std::make_unique<NullInputBackend>()) {}

void InputSystem::setBackend(std::unique_ptr<InputBackend> backend) {
  backend_ = std::move(backend);
  frame_.pointerDown = false;  // a button held on the old devices is not held on the new ones
}

float InputSystem::axis(std::string_view name) const {
  if (auto it = held_.find(name); it != held_.end()) return it->second;
  if (auto it = frame_.axes.find(name); it != frame_.axes.end()) return it->second;
  return 0.0f;
}

void InputSystem::holdAxis(std::string_view name, float value) {
  // A stored 0 would still be found first by axis() and hide the device's value, so releasing
  // erases the entry.
  if (value == 0.0f)
    held_.erase(std::string(name));
  else
    held_[std::string(name)] = value;
}

void InputSystem::setCursorLocked(bool locked) {
  cursorLocked_ = locked;
  backend_->setCursorLocked(locked);
}

void InputSystem::setCursorVisible(bool visible) {
  cursorVisible_ = visible;
  backend_->setCursorVisible(visible);
}

void InputSystem::beginFrame() {
  // pointer and pointerDown are not cleared, so they carry over when a backend leaves them alone.
  frame_.axes.clear();
  frame_.keysDown.clear();
  frame_.keysHeld.clear();
  backend_->poll(frame_);
  // Merged after the poll, so a backend that assigns keysDown afresh cannot drop queued keys.
  frame_.keysDown.insert(pendingKeys_.begin(), pendingKeys_.end());
  pendingKeys_.clear();
}

void InputSystem::reset() {
  frame_ = {};
  held_.clear();
  pendingKeys_.clear();
  // Goes through the setters so that the backend is told as well.
  setCursorLocked(false);
  setCursorVisible(true);
}

namespace {
InputSystem& input() { return Runtime::current().system<InputSystem>(); }
}  // namespace

float Input::getAxis(std::string_view name) { return input().axis(name); }
bool Input::getKeyDown(Key key) { return input().keyDown(key); }
bool Input::getKey(Key key) { return input().key(key); }
Vec2 Input::mousePosition() { return input().pointer(); }
void Input::setCursorLocked(bool locked) { input().setCursorLocked(locked); }
void Input::setCursorVisible(bool visible) { input().setCursorVisible(visible); }
bool Input::cursorLocked() { return input().cursorLocked(); }
bool Input::cursorVisible() { return input().cursorVisible(); }

}  // namespace eng
