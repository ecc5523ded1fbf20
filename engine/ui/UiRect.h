#pragma once
// Layout of a widget within its parent's rect, in the reference units of its canvas. Every
// coordinate here has its origin at the top-left and y pointing down, like screen pixels:
// anchors and pivot are fractions (0..1) of the parent rect and of this rect, anchoredPosition
// moves the pivot away from its anchor point, sizeDelta is added to the span of the anchors.
//
//   anchor span  = parent rect between anchorMin and anchorMax
//   size         = anchor span size + sizeDelta
//   pivot point  = lerp(anchorMin, anchorMax, pivot) of the parent + anchoredPosition
//
// Then the object's transform adds motion made by tweens and animations: its local position
// (x, y) is a further offset in reference units on the same axes, and its local scale (x, y)
// scales the rect about its pivot, and everything below it. Rotation is not applied.
// Objects without a UiRect take their parent's rect unchanged (their transform is not applied).
// The rect applies whether or not the component is enabled.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class SceneObject;
class UiCanvas;

class UiRect final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // This object's rect on the current screen, in pixels.
  Rect screenRect() const;
};

// Where an object of a UI tree sits: its rect in screen pixels and the pixels per reference unit
// that apply to its own size and to its children (canvas scale times the transforms' scales).
struct UiSpace {
  Rect rect;
  Vec2 scale{1, 1};
  const UiCanvas* canvas = nullptr;  // the canvas whose tree it is; none outside every canvas
};

// The space of an object from its chain of parents up to the nearest canvas. An object outside
// every canvas is laid out in a parent space of the whole screen at one pixel per unit.
UiSpace uiSpaceOf(const SceneObject& object);
// The space of object, given the space of its parent (a canvas object starts a new one).
UiSpace uiSpaceIn(const SceneObject& object, const UiSpace& parent);
// The same for a caller that has already found the object's first canvas and rect (or none).
UiSpace uiSpaceIn(const SceneObject& object, const UiCanvas* canvas, const UiRect* rect,
                  const UiSpace& parent);

}  // namespace eng
