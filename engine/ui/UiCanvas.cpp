#include "engine/ui/UiCanvas.h"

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
  const bool byWidth = match == UiScaleMatch::Width;
  const float reference = byWidth ? referenceResolution.x : referenceResolution.y;
  if (!(reference > 0)) {
    if (!warned_) {
      warned_ = true;
      Log::write("UI canvas '" + gameObject().path() + "' has a reference " +
                 (byWidth ? "width" : "height") + " that is not positive; drawing it unscaled");
    }
    return 1.0f;
  }
  return (byWidth ? screen.x : screen.y) / reference;
}

Rect UiCanvas::screenRect() const {
  const Vec2 screen = uiScreenSize();
  return {0, 0, screen.x, screen.y};
}

}  // namespace eng
