/*
 * Builds widgets by creating an object under the given parent, placing its rect and adding the
 * component that is returned. Place holds the layout as plain data until place() copies it into a
 * UiRect, and makeButton is put together from makePanel and makeText.
 */
#include "engine/ui/UiBuild.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"

namespace eng::ui {

Place Place::at(Vec2 anchor, Vec2 position, Vec2 size) { return {anchor, anchor, anchor, position, size}; }

Place Place::center(Vec2 size, Vec2 offset) { return at({0.5f, 0.5f}, offset, size); }

// Position and size undo each other's shift at the edges. In a parent 200 wide, left 10 and right
// 30 give a size delta of -40 and a position of -10: the rect is 160 wide about x = 90, so it
// spans 10 to 170.
Place Place::fill(float left, float top, float right, float bottom) {
  return {{0, 0},
          {1, 1},
          {0.5f, 0.5f},
          {(left - right) / 2, (top - bottom) / 2},
          {-(left + right), -(top + bottom)}};
}

Parent::Parent(const Component* c) : object(c ? &c->gameObject() : nullptr) {}

UiCanvas* makeCanvas(const std::string& name, int sortOrder, Parent parent) {
  auto* canvas = SceneObject::create(name, parent.object)->addComponent<UiCanvas>();
  canvas->sortOrder = sortOrder;
  return canvas;
}

UiRect* place(SceneObject& object, const Place& where) {
  UiRect* r = object.getComponent<UiRect>();
  // An existing rect is reused and all five of its settings are overwritten.
  if (!r) r = object.addComponent<UiRect>();
  r->anchorMin = where.anchorMin;
  r->anchorMax = where.anchorMax;
  r->pivot = where.pivot;
  r->anchoredPosition = where.position;
  r->sizeDelta = where.size;
  return r;
}

UiImage* makePanel(Parent parent, const std::string& name, const Place& where, Color colour) {
  SceneObject* o = SceneObject::create(name, parent.object);
  place(*o, where);
  auto* image = o->addComponent<UiImage>();
  image->color = colour;
  return image;
}

UiText* makeText(Parent parent, const std::string& name, const Place& where, const std::string& text,
                 float fontSize, Color colour, UiHAlign hAlign, UiVAlign vAlign) {
  SceneObject* o = SceneObject::create(name, parent.object);
  place(*o, where);
  auto* label = o->addComponent<UiText>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = colour;
  label->hAlign = hAlign;
  label->vAlign = vAlign;
  return label;
}

UiButton* makeButton(Parent parent, const std::string& name, const Place& where, const std::string& label,
                     Color colour) {
  UiImage* image = makePanel(parent, name, where, colour);
  // The button shares the panel's object, whose image is a raycast target by default and so lets
  // the pointer reach it.
  auto* button = image->gameObject().addComponent<UiButton>();
  // The size delta is a real height only when the anchors coincide: 90 gives a 40.5 font. With
  // stretched anchors it is a difference from the anchor span, so the fixed size is used, even if
  // only the width stretches.
  const float fontSize =
      where.anchorMin == where.anchorMax && where.size.y > 0 ? where.size.y * 0.45f : 28.0f;
  makeText(&image->gameObject(), "Text", Place::fill(), label, fontSize);
  return button;
}

UiSlider* makeSlider(Parent parent, const std::string& name, const Place& where, float minValue,
                     float maxValue, float value) {
  SceneObject* o = SceneObject::create(name, parent.object);
  place(*o, where);
  auto* slider = o->addComponent<UiSlider>();
  slider->minValue = minValue;
  slider->maxValue = maxValue;
  // Set after the limits, so that the slider already has its final range when the value arrives.
  slider->setValueWithoutNotify(value);
  return slider;
}

}  // namespace eng::ui
