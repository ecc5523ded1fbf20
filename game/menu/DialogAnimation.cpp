#include "game/menu/DialogAnimation.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiRect.h"
#include "services/kit/Tween.h"

namespace gb {

using services::kit::Tween;

namespace {

// The dialog's pivot on the screen, in pixels (y down), with its current local position.
eng::Vec2 pivotPixels(const eng::SceneObject& dialog) {
  const eng::Rect r = eng::uiSpaceOf(dialog).rect;
  const eng::UiRect* rect = dialog.getComponent<eng::UiRect>();
  const eng::Vec2 pivot = rect ? rect->pivot : eng::Vec2{0.5f, 0.5f};
  return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

// Pixels per reference unit of the dialog's local position (its parent's UI scale).
eng::Vec2 unitPixels(const eng::SceneObject& dialog) {
  if (const eng::SceneObject* parent = dialog.parent()) {
    const eng::Vec2 s = eng::uiSpaceOf(*parent).scale;
    return {s.x != 0 ? s.x : 1.0f, s.y != 0 ? s.y : 1.0f};
  }
  return {1, 1};
}

// The local position that puts the pivot on pixel coordinate `pixel` of one axis (0: x, 1: y),
// the other axis unchanged.
eng::Vec3 localFor(const eng::SceneObject& dialog, int axis, float pixel) {
  const eng::Vec2 now = pivotPixels(dialog);
  const eng::Vec2 unit = unitPixels(dialog);
  eng::Vec3 local = dialog.transform().localPosition;
  if (axis == 0)
    local.x += (pixel - now.x) / unit.x;
  else
    local.y += (pixel - now.y) / unit.y;
  return local;
}

}  // namespace

int DialogAnimation::drawSide() { return eng::Random::range(1, 10000) % 4; }

void DialogAnimation::onEnable() { playAnimation(); }

void DialogAnimation::playAnimation() {
  if (Tween* t = slide_.get()) t->cancel();
  entrySide_ = drawSide();
  eng::SceneObject& dialog = gameObject();
  dialog.transform().localPosition = eng::Vec3{0, 0, 0};
  const float w = static_cast<float>(eng::Screen::width());
  const float h = static_cast<float>(eng::Screen::height());
  eng::Vec3 from;
  switch (entrySide_) {
    case 0:
      from = localFor(dialog, 0, w);
      break;  // from the right edge
    case 1:
      from = localFor(dialog, 0, 0);
      break;  // from the left edge
    case 2:
      from = localFor(dialog, 1, h);
      break;  // from the bottom edge
    default:
      from = localFor(dialog, 1, 0);
      break;  // from the top edge
  }
  slide_ = Tween::moveLocal(dialog, from, eng::Vec3{0, 0, 0}, kEntrySeconds);
}

void DialogAnimation::exitAnimation() {
  if (Tween* t = slide_.get()) t->cancel();
  exitSide_ = drawSide();
  eng::SceneObject& dialog = gameObject();
  const float w = static_cast<float>(eng::Screen::width());
  const float h = static_cast<float>(eng::Screen::height());
  eng::Vec3 to;
  switch (exitSide_) {
    case 0:
      to = localFor(dialog, 0, -2 * w);
      break;  // far off to the left
    case 1:
      to = localFor(dialog, 0, 2 * w);
      break;  // far off to the right
    case 2:
      to = localFor(dialog, 1, h + 2 * h);
      break;  // two screens below the bottom
    default:
      to = localFor(dialog, 1, h - 2 * h);
      break;  // two screens above the top
  }
  services::kit::TweenOptions options;
  options.onComplete = [self = eng::Ref<DialogAnimation>(this)] {
    if (self) self->hideObject();
  };
  slide_ = Tween::moveLocalTo(dialog, to, kExitSeconds, std::move(options));
}

void DialogAnimation::hideObject() { gameObject().setActive(false); }

}  // namespace gb
