#pragma once
// A clickable widget. A click (a pointer press and release over the same button, or a headless
// click by path, see UiDriver.h) invokes onClick once, only while the button is interactable and
// its object is active in the hierarchy. The pointer reaches a button through a raycast-target
// image or label on its object or below it. While not interactable, every widget drawn on the
// button's object and below it is drawn with its colour multiplied by disabledTint.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneEvent.h"

namespace eng {

class UiButton final : public Component {
 public:
  bool interactable = true;
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  SceneEvent onClick;
};

}  // namespace eng
