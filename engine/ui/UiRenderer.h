#pragma once
// What the UI asks a front-end to draw each frame: one item per visible widget, in draw order
// (the first item is the bottom one). Rects are screen pixels (top-left origin, y down); colours
// already carry the disabled tint of a non-interactable button or slider above them.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiText.h"

namespace eng {

class SceneObject;

enum class UiDrawKind { Image, Text, Slider };

struct UiDrawItem {
  UiDrawKind kind = UiDrawKind::Image;
  Ref<SceneObject> object;  // the widget's object (for tracing and tests)
  Rect rect;
  Color color;         // image fill, text colour, or slider track
  std::string sprite;  // Image: sprite name, empty for a plain fill
  std::string text;    // Text: may hold "\n"
  float fontSize = 0;  // Text: in pixels
  UiHAlign hAlign = UiHAlign::Left;
  UiVAlign vAlign = UiVAlign::Top;
  bool bold = false;
  float fill = 0;        // Slider: filled fraction 0..1 from the left
  Color fillColor;       // Slider
  Color handleColor;     // Slider
  bool overlay = false;  // of an overlay canvas: drawn above the immediate-mode GUI pass
};

// Draws a frame's UI. Called once per frame in the UI drawing phase, with the list the UiSystem
// has just rebuilt; the list stays valid until the next frame's drawing phase.
class UiRenderer {
 public:
  virtual ~UiRenderer() = default;
  virtual void draw(const std::vector<UiDrawItem>& items) = 0;
  // False for a renderer that ignores every list: the UiSystem then builds none.
  virtual bool drawsAnything() const { return true; }
};

// Headless runs: draws nothing.
class NullUiRenderer final : public UiRenderer {
 public:
  void draw(const std::vector<UiDrawItem>&) override {}
  bool drawsAnything() const override { return false; }
};

}  // namespace eng
