#pragma once
// Builders for the common widgets, for content code that makes its menus in C++ (this header
// brings the widget components with it). Each creates one object (a button also a child label
// named "Text") and returns its main component; fields not taken as arguments keep their
// defaults and may be set on the returned component.
//
//   auto* canvas = ui::makeCanvas("Canvas");
//   auto* main = ui::makePanel(canvas, "mainPnl", ui::Place::fill(), {0, 0, 0, 0.5f});
//   auto* play = ui::makeButton(main, "Play", ui::Place::at({0.5f, 1}, {0, -40}, {320, 90}), "PLAY");
//   play->onClick.add(menu, &MenuController::gotoVahicleSelection);
#include <cstddef>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

namespace eng {
class Component;
class SceneObject;
}  // namespace eng

namespace eng::ui {

// A UiRect's settings (see UiRect.h: reference units, top-left origin, y down).
struct Place {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;        // anchoredPosition
  Vec2 size{100, 100};  // sizeDelta

  // A rect of a fixed size whose pivot is the anchor point itself ({0, 0} = top-left corner of
  // the parent, {1, 1} = bottom-right), moved by position.
  static Place at(Vec2 anchor, Vec2 position, Vec2 size);
  // A rect of a fixed size at the parent's centre, moved by offset.
  static Place center(Vec2 size, Vec2 offset = {});
  // Stretched over the parent, inset by the given margins.
  static Place fill(float inset = 0) { return fill(inset, inset, inset, inset); }
  static Place fill(float left, float top, float right, float bottom);
};

// Where a widget goes: an object, or the object of a component (nullptr: a root of the scene
// being built).
struct Parent {
  SceneObject* object = nullptr;
  Parent(std::nullptr_t) {}              // NOLINT
  Parent(SceneObject* o) : object(o) {}  // NOLINT
  Parent(const Component* c);            // NOLINT
};

UiCanvas* makeCanvas(const std::string& name, int sortOrder = 0, Parent parent = nullptr);
// Adds (or updates) the object's UiRect.
UiRect* place(SceneObject& object, const Place& where);

UiImage* makePanel(Parent parent, const std::string& name, const Place& where, Color colour);
UiText* makeText(Parent parent, const std::string& name, const Place& where, const std::string& text,
                 float fontSize = 24, Color colour = {0.2f, 0.2f, 0.2f, 1},
                 UiHAlign hAlign = UiHAlign::Center, UiVAlign vAlign = UiVAlign::Middle);
// An image with a button, and a centred label filling it as the child "Text" (its font size is
// 45% of a fixed height, else 28).
UiButton* makeButton(Parent parent, const std::string& name, const Place& where, const std::string& label,
                     Color colour = Color::white());
// The value is set without notifying (no listener exists yet anyway).
UiSlider* makeSlider(Parent parent, const std::string& name, const Place& where, float minValue = 0,
                     float maxValue = 1, float value = 0);

}  // namespace eng::ui
