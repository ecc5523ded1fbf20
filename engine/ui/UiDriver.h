#pragma once
// Headless UI actions and queries by object path, for driver scripts and tests. Paths are
// resolved with World::findByPath: "Root/Child/Leaf" from a root of the loaded scenes, "//Name"
// anywhere. Every call works on the current runtime, between frames or inside hooks, and acts at
// once (handlers run before it returns). A failed call changes nothing and says why: no object
// at the path, the object inactive in the hierarchy (naming the hidden ancestor) or being
// destroyed, no widget of the kind there, a disabled or non-interactable widget, or, for the
// actions, input blocked by the UiSystem's inputBlockedReason.
#include <string>
#include <string_view>

#include "engine/ui/UiSystem.h"

namespace eng::ui {

// Invokes the button's onClick once.
UiResult click(std::string_view path);
// A pointer drag of dx pixels on the object: a slider there moves by dx relative to its rect's
// width (firing onValueChanged when the value changes); otherwise the object's onDrag hooks get
// the gesture as one event.
UiResult drag(std::string_view path, float dx);
// Sets the slider as the player would (held in range, rounded for whole numbers, onValueChanged
// fired when it changes).
UiResult setSlider(std::string_view path, float value);

// The text of the label on the object, or else of the first active label below it (a button's
// caption).
UiValue<std::string> text(std::string_view path);
// The interactable flag of the button (or else the slider) on the object, false when that
// component is disabled.
UiValue<bool> isInteractable(std::string_view path);
// The value of the slider on the object.
UiValue<float> sliderValue(std::string_view path);

}  // namespace eng::ui
