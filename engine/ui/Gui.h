#pragma once
// The immediate-mode GUI pass: what a component draws from its onGui() hook, which runs once a
// frame after the 3D is drawn and before the retained UI (see World::runGui). Nothing is kept:
// each call draws for the current frame only, so a hook repeats its calls every frame. What the
// pass draws shows on top of the 3D and of the retained UI.
//
// Rects are screen pixels (top-left origin, y down), like the UI's draw list. Runs without a
// window (headless, tests) draw nothing and button() is always false.
#include <memory>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/UiText.h"

namespace eng {

// What the window front-end puts behind the Gui calls.
class GuiBackend {
 public:
  virtual ~GuiBackend() = default;
  virtual void label(const Rect& rect, std::string_view text, float fontSize, Color colour, UiHAlign hAlign,
                     UiVAlign vAlign) = 0;
  virtual void box(const Rect& rect, Color colour) = 0;
  // Draws the button; true in the frame a pointer gesture that began on it ends on it.
  virtual bool button(const Rect& rect, std::string_view text) = 0;
};

struct Gui {
  // Text in the rect, wrapped at its width; "\n" breaks lines. fontSize is in pixels.
  static void label(const Rect& rect, std::string_view text, float fontSize = 24,
                    Color colour = Color::white(), UiHAlign hAlign = UiHAlign::Left,
                    UiVAlign vAlign = UiVAlign::Top);
  static void box(const Rect& rect, Color colour);
  // A labelled button; true once, in the frame a click on it completes (press and release over it).
  static bool button(const Rect& rect, std::string_view text);

  // The process's backend (one window at a time): installed by the window front-end, nullptr puts
  // the one that draws nothing back.
  static void setBackend(std::unique_ptr<GuiBackend> backend);
};

}  // namespace eng
