/*
 * Computes an object's screen rect by walking up to its nearest canvas and then applying each rect
 * on the way back down. Each step takes the parent's UiSpace (pixel rect, scale and canvas) and
 * yields the child's; nothing is cached.
 */
#include "engine/ui/UiRect.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiCanvas.h"

namespace eng {

Rect UiRect::screenRect() const { return uiSpaceOf(gameObject()).rect; }

UiSpace uiSpaceIn(const SceneObject& object, const UiSpace& parent) {
  return uiSpaceIn(object, object.getComponent<UiCanvas>(), object.getComponent<UiRect>(), parent);
}

UiSpace uiSpaceIn(const SceneObject& object, const UiCanvas* canvas, const UiRect* r, const UiSpace& parent) {
  // A canvas ignores the parent space, which is why nested canvases cover the screen too.
  if (canvas) {
    const float s = canvas->scaleFactor();
    return {canvas->screenRect(), {s, s}, canvas};
  }
  if (!r) return parent;

  const Rect& p = parent.rect;
  const Vec2 s = parent.scale;
  const float ax0 = p.x + r->anchorMin.x * p.width, ax1 = p.x + r->anchorMax.x * p.width;
  const float ay0 = p.y + r->anchorMin.y * p.height, ay1 = p.y + r->anchorMax.y * p.height;
  const Vec3& lp = object.transform().localPosition;
  const Vec3& ls = object.transform().localScale;
  // Anchors give pixels, while sizeDelta and positions are in reference units and need the scale.
  // In a parent 1920 wide at scale 1.5, centred anchors and pivot, size 200 and position 10 give w
  // = 300, px = 975 and a left edge of 825.
  const float w = ((ax1 - ax0) + r->sizeDelta.x * s.x) * ls.x;
  const float h = ((ay1 - ay0) + r->sizeDelta.y * s.y) * ls.y;
  const float px = ax0 + (ax1 - ax0) * r->pivot.x + (r->anchoredPosition.x + lp.x) * s.x;
  const float py = ay0 + (ay1 - ay0) * r->pivot.y + (r->anchoredPosition.y + lp.y) * s.y;

  UiSpace out{{px - r->pivot.x * w, py - r->pivot.y * h, w, h}, {s.x * ls.x, s.y * ls.y}, parent.canvas};
  // A negative size (a mirroring scale, or a sizeDelta shrinking past the anchor span) is
  // turned the right way round, so that hit tests and drawing see a normal rect.
  if (out.rect.width < 0)
    out.rect = {out.rect.x + out.rect.width, out.rect.y, -out.rect.width, out.rect.height};
  if (out.rect.height < 0)
    out.rect = {out.rect.x, out.rect.y + out.rect.height, out.rect.width, -out.rect.height};
  return out;
}

UiSpace uiSpaceOf(const SceneObject& object) {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    chain.push_back(o);
    // Nothing above the nearest canvas can affect the result.
    if (o->getComponent<UiCanvas>()) break;
  }
  const Vec2 screen = uiScreenSize();
  UiSpace space{{0, 0, screen.x, screen.y}, {1, 1}, nullptr};
  // Outermost first, since each step needs its parent's finished space.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) space = uiSpaceIn(**it, space);
  return space;
}

}  // namespace eng
