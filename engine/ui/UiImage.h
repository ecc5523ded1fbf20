#pragma once
// A filled rectangle over the object's rect: a colour (its alpha included) and, optionally, the
// name of a sprite the front-end draws tinted by that colour. An image with raycastTarget takes
// pointer input at its rect; clicks and drags then reach the nearest button, slider or drag
// handler from its object up (see UiSystem). A transparent image still blocks what lies below.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class UiImage final : public Component {
 public:
  Color color = Color::white();
  std::string sprite;  // empty: a plain colour fill
  bool raycastTarget = true;
};

}  // namespace eng
