/*
 * Turns an object path into a UI action or a reading on the current runtime. Actions go on to the
 * UiSystem, while readings take their value straight from the component. A failure at any step
 * returns its reason as text instead of going further.
 */
#include "engine/ui/UiDriver.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

namespace eng::ui {
namespace {

UiSystem& system() { return Runtime::current().system<UiSystem>(); }

SceneObject* resolve(std::string_view path, std::string& error) {
  SceneObject* o = Runtime::current().world().findByPath(path);
  if (!o) error = "no object at path '" + std::string(path) + "'";
  return o;
}

// An object that may be read: found, active in the hierarchy, not being destroyed. Blocked
// input does not stop reading.
SceneObject* readable(std::string_view path, std::string& error) {
  SceneObject* o = resolve(path, error);
  if (!o) return nullptr;
  // An empty reason means the object is active, so error serves as both the test and the message
  // handed back to the caller.
  error = UiSystem::whyInactive(*o);
  return error.empty() ? o : nullptr;
}

template <class T>
UiValue<T> failed(const std::string& error) {
  UiValue<T> r;
  r.ok = false;
  r.error = error;
  return r;
}

template <class T>
UiValue<T> value(T v) {
  UiValue<T> r;
  r.value = std::move(v);
  return r;
}

}  // namespace

UiResult click(std::string_view path) {
  std::string error;
  SceneObject* o = resolve(path, error);
  if (!o) return UiResult::failure(error);
  // Asked before looking for the button, so a hidden or blocked object reports that reason rather
  // than a missing widget. The button's own state is left to UiSystem::click.
  if (std::string why = system().unavailable(*o); !why.empty()) return UiResult::failure(why);
  UiButton* button = o->getComponent<UiButton>();
  if (!button) return UiResult::failure("no button on '" + o->path() + "'");
  return system().click(*button);
}

UiResult drag(std::string_view path, float dx) {
  std::string error;
  SceneObject* o = resolve(path, error);
  if (!o) return UiResult::failure(error);
  // No availability or widget check here: the object may have a slider or only drag hooks, so the
  // whole decision is left to the UiSystem.
  return system().drag(*o, dx);
}

UiResult setSlider(std::string_view path, float v) {
  std::string error;
  SceneObject* o = resolve(path, error);
  if (!o) return UiResult::failure(error);
  if (std::string why = system().unavailable(*o); !why.empty()) return UiResult::failure(why);
  UiSlider* slider = o->getComponent<UiSlider>();
  if (!slider) return UiResult::failure("no slider on '" + o->path() + "'");
  return system().setSlider(*slider, v);
}

UiValue<std::string> text(std::string_view path) {
  std::string error;
  SceneObject* o = readable(path, error);
  if (!o) return failed<std::string>(error);
  UiText* label = o->getComponent<UiText>();
  // A label on the object itself wins over one below it; the search downwards is what finds a
  // button's caption.
  if (!label) label = o->getComponentInChildren<UiText>();
  if (!label) return failed<std::string>("no text on '" + o->path() + "' or below it");
  return value(label->text);
}

UiValue<bool> isInteractable(std::string_view path) {
  std::string error;
  SceneObject* o = readable(path, error);
  if (!o) return failed<bool>(error);
  // A button decides the answer even when the object also has a slider. A disabled component gives
  // a successful false, not a failure, which is kept for an object with neither.
  if (const UiButton* b = o->getComponent<UiButton>()) return value(b->interactable && b->enabled());
  if (const UiSlider* s = o->getComponent<UiSlider>()) return value(s->interactable && s->enabled());
  return failed<bool>("no button or slider on '" + o->path() + "'");
}

UiValue<float> sliderValue(std::string_view path) {
  std::string error;
  SceneObject* o = readable(path, error);
  if (!o) return failed<float>(error);
  const UiSlider* s = o->getComponent<UiSlider>();
  if (!s) return failed<float>("no slider on '" + o->path() + "'");
  return value(s->value());
}

}  // namespace eng::ui
