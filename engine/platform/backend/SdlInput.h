#pragma once
// Keyboard, mouse and game controllers of the window, from SDL events, turned into the engine's
// input frame.
//
//  - Axes: "Horizontal" from A/D and Left/Right, "Vertical" from S/W and Down/Up (each -1, 0 or
//    1, opposite keys cancel); "Mouse X"/"Mouse Y" from mouse motion while a mouse button is held
//    or the cursor is locked: kMouseAxisPerPixel per pixel moved during the frame, Mouse Y
//    positive upwards (a phone engine's mouse axes).
//  - Keys: every eng::Key by the key's label; Escape and the Android back key are Escape. A key
//    pressed and released within one frame still goes down in that frame.
//  - Game controllers (SDL's game-controller mapping; any number, summed): the left stick moves
//    "Horizontal"/"Vertical" where no key does (up is positive), the right stick looks
//    ("Mouse X"/"Mouse Y", kStickLookPerFrame a frame at full tilt, up positive), each past a dead
//    zone of kStickDeadZone and rescaled from it. Buttons press the keys the desktop controls
//    use: A Space (transform), X Q (punch), Y E (kick), B R (rocket), the right shoulder and the
//    right trigger F (fire, while held), Back Escape (the back key).
//  - Pointer: window pixels; the left button is the pointer's press. The pointer changes between
//    pressed and released at most once a frame: a later button event of the same frame (and the
//    mouse events after it) waits for the next frame, so a press and release within one frame
//    are seen as a click by frame-sampling consumers such as the UiSystem.
#include <set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

union SDL_Event;

namespace eng {

class SdlInputState {
 public:
  static constexpr float kMouseAxisPerPixel = 0.1f;
  static constexpr float kStickDeadZone = 0.2f;
  static constexpr float kStickLookPerFrame = 1.2f;

  SdlInputState();
  ~SdlInputState();

  // A frame begins: what went down in the last frame and the mouse motion are cleared, then the
  // events held back from the last frame are applied.
  void beginFrame();
  // Applies one keyboard, mouse or game-controller event (others are ignored), or holds it for
  // the next frame.
  void handle(const SDL_Event& event);
  // Focus lost, or a controller gone: every key and button counts as released, the sticks centred.
  void releaseAll();
  // The frame as InputSystem::poll wants it. hidePointerPress: the pointer's gesture belongs to
  // someone else (the GUI pass), so it is reported as not pressed.
  void fill(InputFrame& frame, bool hidePointerPress) const;

  Vec2 pointer() const { return pointer_; }
  bool pointerDown() const { return leftDown_; }
  void setCursorLocked(bool locked) { locked_ = locked; }
  bool cursorLocked() const { return locked_; }

 private:
  bool isPointerEvent(const SDL_Event& e) const;
  void apply(const SDL_Event& e);

  std::set<Key> held_;
  std::multiset<Key> padHeld_;  // keys held by controller buttons (two buttons may press one key)
  struct Stick {
    float x = 0, y = 0;  // SDL's raw values as -1..1 (y down)
  };
  Stick left_, right_;
  bool triggerFire_ = false;
  std::set<Key> wentDown_;
  Vec2 pointer_;
  Vec2 motion_;           // pixels moved this frame while the mouse axes follow motion
  unsigned buttons_ = 0;  // SDL button mask
  bool leftDown_ = false;
  bool pointerChanged_ = false;  // the left button changed state in this frame
  bool locked_ = false;
  std::vector<SDL_Event> deferred_;
};

}  // namespace eng
