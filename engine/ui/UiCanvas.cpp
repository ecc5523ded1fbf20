/*
 * Registers each canvas with the UiSystem for its lifetime and works out the scale from reference
 * units to pixels. The screen size is read afresh on each call, so a resize needs no notice here.
 */
#include "engine/ui/UiCanvas.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiSystem.h"

namespace eng {

Vec2 uiScreenSize() {
  if (Runtime::exists())
    if (auto* p = Runtime::current().findSystem<PlatformSystem>())
      return {static_cast<float>(p->width), static_cast<float>(p->height)};
  return {1280, 720};
}

void UiCanvas::awake() {
  if (auto* ui = Runtime::current().findSystem<UiSystem>()) ui->addCanvas(this);
}

void UiCanvas::onDestroy() {
  if (auto* ui = Runtime::current().findSystem<UiSystem>()) ui->removeCanvas(this);
}

float UiCanvas::scaleFactor() const {
  const Vec2 screen = uiScreenSize();
  const bool widthUsed = match != UiScaleMatch::Height;
  const bool heightUsed = match != UiScaleMatch::Width;
  // Only the axes the mode uses are checked, so a zero height is fine under Width. The negated
  // comparison also catches NaN, which "<= 0" would let through.
  if ((widthUsed && !(referenceResolution.x > 0)) || (heightUsed && !(referenceResolution.y > 0))) {
    if (!warned_) {
      warned_ = true;
      Log::write("UI canvas '" + gameObject().path() + "' has a reference " +
                 (widthUsed && !(referenceResolution.x > 0) ? "width" : "height") +
                 " that is not positive; drawing it unscaled");
    }
    return 1.0f;
  }
  const float byWidth = screen.x / referenceResolution.x;
  const float byHeight = screen.y / referenceResolution.y;
  switch (match) {
    case UiScaleMatch::Width:
      return byWidth;
    case UiScaleMatch::Height:
      return byHeight;
    case UiScaleMatch::Fit:
      break;
  }
  // Fit: 1280x720 on a 1024x768 screen gives 0.8 by width and about 1.07 by height; 0.8 keeps the
  // whole width visible.
  return std::min(byWidth, byHeight);
}

Rect UiCanvas::screenRect() const {
  const Vec2 screen = uiScreenSize();
  return {0, 0, screen.x, screen.y};
}

}  // namespace eng
