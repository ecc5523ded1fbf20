#pragma once
// The window's 2D drawing on Dear ImGui's draw lists: the retained UI (UiRenderer) on the
// background list, in the UiSystem's order, and the immediate-mode GUI pass (GuiBackend) on the
// foreground list, so the GUI pass shows above the UI. Both draw only while the window has an
// ImGui frame open (ImGuiFrame::open); ImGui renders the lists when the window presents.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiRenderer.h"

namespace eng {

class ImGuiFonts;

// The pointer as the GUI pass sees it in the current frame (window pixels). A gesture belongs to
// the GUI when its press lands on a GUI button drawn in the previous frame (what was on screen);
// the engine's input then does not see that gesture (see engine/window/backend/WindowFrontEnd.cpp).
struct GuiPointer {
  Vec2 position;
  Vec2 pressPosition;     // where the current (or just ended) gesture began
  bool down = false;      // the left button is held
  bool released = false;  // the gesture ended in this frame
  bool claimed = false;   // the gesture belongs to the GUI
};

// What the window shares with the drawers for one frame.
struct ImGuiFrame {
  bool open = false;  // between ImGui::NewFrame and ImGui::Render
  GuiPointer pointer;
  std::vector<Rect> buttons;      // GUI buttons drawn so far in this frame
  std::vector<Rect> lastButtons;  // GUI buttons of the previous frame

  bool onLastButton(Vec2 p) const;
  // A frame begins: this frame's buttons become the previous frame's.
  void nextFrame();
};

class ImGuiUiRenderer final : public UiRenderer {
 public:
  ImGuiUiRenderer(const ImGuiFonts& fonts, const ImGuiFrame& frame) : fonts_(fonts), frame_(frame) {}
  // Images as filled rects (rounded when they name a sprite), texts in the item's size and
  // alignment, sliders as track, fill up to the value and a round handle at the value.
  void draw(const std::vector<UiDrawItem>& items) override;

 private:
  const ImGuiFonts& fonts_;
  const ImGuiFrame& frame_;
};

class ImGuiGuiBackend final : public GuiBackend {
 public:
  ImGuiGuiBackend(const ImGuiFonts& fonts, ImGuiFrame& frame) : fonts_(fonts), frame_(frame) {}
  void label(const Rect& rect, std::string_view text, float fontSize, Color colour, UiHAlign hAlign,
             UiVAlign vAlign) override;
  void box(const Rect& rect, Color colour) override;
  bool button(const Rect& rect, std::string_view text) override;

 private:
  const ImGuiFonts& fonts_;
  ImGuiFrame& frame_;
};

}  // namespace eng
