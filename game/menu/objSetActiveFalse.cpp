/*
 * Relays enable, disable, animation and timer callbacks to scene events, and shows or hides
 * referenced objects. Enabling starts one delayed sequence and disabling stops it, while the two
 * this-object calls share one upward search for their target.
 */
#include "game/menu/objSetActiveFalse.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"

namespace gb {

void objSetActiveFalse::onEnable() {
  // Started before the event fires, so if a listener disables this component, onDisable() finds
  // the wait already running and stops it.
  startSequence(delayed(delayTime));
  EnabledEvent.invoke();
}

void objSetActiveFalse::onDisable() {
  stopAllSequences();
  DisabledEvent.invoke();
}

eng::Sequence objSetActiveFalse::delayed(float seconds) {
  co_await eng::WaitSeconds{seconds};
  DelayEventFunc();
}

void objSetActiveFalse::DelayEventFunc() { EventAfterTime.invoke(); }

eng::SceneObject* objSetActiveFalse::imageOwner() const {
  // The search starts at this object, so its own image wins over an ancestor's.
  for (eng::SceneObject* o = &gameObject(); o; o = o->parent())
    if (o->getComponent<eng::UiImage>()) return o;
  return nullptr;
}

void objSetActiveFalse::setActiveFalseThisObject() {
  if (eng::SceneObject* o = imageOwner()) o->setActive(false);
}

void objSetActiveFalse::setActiveTrueThisObject() {
  if (eng::SceneObject* o = imageOwner()) o->setActive(true);
}

void objSetActiveFalse::eventOnAnimation() { eventOnAnim.invoke(); }
void objSetActiveFalse::eventOffAnimation() { evetOffAnim.invoke(); }
void objSetActiveFalse::extraAnimationEvent01Fun() { extraAnimationEvent01.invoke(); }

void objSetActiveFalse::ThingToDoOnStart() {
  // Hiding comes first, so an object set in both fields ends up shown; ThingsToDoOnEnd() has the
  // opposite order and leaves it hidden.
  if (eng::SceneObject* o = ObjToHideOnStart.get()) o->setActive(false);
  if (eng::SceneObject* o = ObjToShowOnStart.get()) o->setActive(true);
}

void objSetActiveFalse::ThingsToDoOnEnd() {
  if (eng::SceneObject* o = objToShowOnEnd.get()) o->setActive(true);
  if (eng::SceneObject* o = ObjtoHideOnEnd.get()) o->setActive(false);
}

}  // namespace gb
