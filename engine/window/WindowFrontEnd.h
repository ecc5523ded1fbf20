#pragma once
// The desktop front-end: an SDL2 window with an OpenGL 3.3 core context, the real backends behind
// the engine's input, render, UI and audio systems, and the frame's presentation. The last
// presented frame can be read back (screenshots, pixel checks) at any time between frames.
// The SDL2 implementation is in window/backend, built into the window module (WindowModule.h):
// in the gearbolt executable the first open() loads it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Runtime;

struct WindowOptions {
  int width = 1280;  // a landscape phone-like default
  int height = 720;
  std::string title = "Gearbolt";
  // Simulates a notch: the safe area in window pixels (top-left origin); default the whole window.
  std::optional<Rect> safeArea;
  // The frame cap. With vsync (and no fps), at most the display's refresh rate: the swap waits for
  // the display where the driver can, and the front-end waits itself where it cannot (a virtual
  // X server, software GL). fps (1..1000) caps at that rate instead, without vsync. Neither: as fast
  // as it goes (scripted runs, benchmarks).
  bool vsync = true;
  std::optional<int> fps;
};

class WindowFrontEnd {
 public:
  // Opens the window and installs the real backends into the runtime's systems: input (keyboard,
  // mouse, game controllers, focus, resize, quit), 3D, UI drawing and the immediate-mode GUI pass, and sound
  // (which falls back to the null backend with one log line when no audio device opens). nullptr with the
  // reason in error when no window can be opened. F11 and Alt+Enter toggle a fullscreen window (on
  // the desktop's resolution); the choice is a stored preference ("Window.Fullscreen"), so the
  // next window opens the way the player left it. Where the window module is loaded, a module that
  // cannot be found or loaded is such a reason (saying which file and why).
  static std::unique_ptr<WindowFrontEnd> open(Runtime& runtime, const WindowOptions& options,
                                              std::string& error);
  virtual ~WindowFrontEnd() = default;

  // After each Runtime::step: draws the UI and the GUI pass over the 3D frame and shows it.
  // Per frame the app calls runtime.step(dt) then present(): the step's input phase shows the
  // frame presented before (the window swaps, after the frame cap's wait), pumps the window's
  // events and begins the frame's drawing, the step's drawing phases fill it. A step not followed
  // by present() is dropped at the next step; present() without a step shows the last frame again.
  virtual void present() = 0;
  // A PNG of the last presented frame.
  virtual bool screenshot(const std::filesystem::path& file, std::string& error) = 0;
  // The colour of a pixel of the last presented frame (window pixels, top-left origin).
  virtual bool pixel(int x, int y, Color& out) const = 0;
  // Puts real pointer events (motion, then button down or up) at window pixel (x, y) on the
  // platform's event queue; the input backend picks them up in the next frame like a mouse's.
  virtual void injectPointer(float x, float y, bool down) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

}  // namespace eng
