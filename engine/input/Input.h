#pragma once
// Input of the current frame: the named axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y"),
// keys (Escape is the device's back key), the pointer, and the cursor's lock and visibility.
// A backend fills each frame's device state; held overrides (driver scripts, on-screen sticks)
// win over the devices for their axis.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace eng {

enum class Key {
  Escape,
  Space,
  Return,
  Tab,
  LeftShift,
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  E,
  F,
  Q,
  R,
  P,
  M,
  F2
};

// Name of a key as the driver script and logs write it ("Escape", "Space", "W", ...).
const char* keyName(Key key);
bool keyFromName(std::string_view name, Key& out);

struct PointerEvent {
  Vec2 position;  // pixels from the top-left corner of the screen
  Vec2 delta;     // movement since the previous event of the gesture
};

// What a backend reports for one frame.
struct InputFrame {
  std::map<std::string, float, std::less<>> axes;
  std::set<Key> keysDown;  // went down during the frame
  std::set<Key> keysHeld;
  Vec2 pointer;
  bool pointerDown = false;
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Fills frame with the devices' state at the start of a frame.
  virtual void poll(InputFrame& frame) = 0;
  virtual void setCursorLocked(bool locked) {}
  virtual void setCursorVisible(bool visible) {}
};

class NullInputBackend final : public InputBackend {
 public:
  void poll(InputFrame&) override {}
};

class InputSystem final : public System {
 public:
  InputSystem();
  void setBackend(std::unique_ptr<InputBackend> backend);

  float axis(std::string_view name) const;
  bool keyDown(Key key) const { return frame_.keysDown.count(key) > 0; }
  bool key(Key key) const { return frame_.keysHeld.count(key) > 0 || keyDown(key); }
  Vec2 pointer() const { return frame_.pointer; }
  bool pointerDown() const { return frame_.pointerDown; }

  // Holds an axis at value until released (0 releases it).
  void holdAxis(std::string_view name, float value);
  // The key goes down in the next frame, for that frame only.
  void pressKey(Key key) { pendingKeys_.insert(key); }

  bool cursorLocked() const { return cursorLocked_; }
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorLocked(bool locked);
  void setCursorVisible(bool visible);

  void beginFrame() override;
  void reset() override;

 private:
  std::unique_ptr<InputBackend> backend_;
  InputFrame frame_;
  std::map<std::string, float, std::less<>> held_;
  std::set<Key> pendingKeys_;
  bool cursorLocked_ = false;
  bool cursorVisible_ = true;
};

// Facade over the current runtime's input.
struct Input {
  static float getAxis(std::string_view name);
  static bool getKeyDown(Key key);
  static bool getKey(Key key);
  static Vec2 mousePosition();
  static void setCursorLocked(bool locked);
  static void setCursorVisible(bool visible);
  static bool cursorLocked();
  static bool cursorVisible();
};

}  // namespace eng
