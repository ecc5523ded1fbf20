#pragma once
// A text label over the object's rect. The text may hold "\n" line breaks; fontSize is in the
// canvas's reference units (the draw list carries it in pixels). Labels do not take pointer
// input unless raycastTarget is set, so a button's label never hides its button.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class UiHAlign { Left, Center, Right };
enum class UiVAlign { Top, Middle, Bottom };

class UiText final : public Component {
 public:
  std::string text;
  float fontSize = 24;
  Color color{0.2f, 0.2f, 0.2f, 1};
  UiHAlign hAlign = UiHAlign::Left;
  UiVAlign vAlign = UiVAlign::Top;
  bool bold = false;
  bool raycastTarget = false;
};

}  // namespace eng
