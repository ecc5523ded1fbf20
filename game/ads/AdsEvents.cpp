/*
 * Passes the component's lifecycle moments, its trigger contacts and two timers begun in start on
 * to scene events.
 */
#include "game/ads/AdsEvents.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace gb {

void AdsEvents::awake() { CreatedEvent.invoke(); }

void AdsEvents::onEnable() { EnabledEvent.invoke(); }

void AdsEvents::start() {
  OnStartEvent.invoke();
  // Both timers count from the same moment, not one after the other: with a delay of 5 and a
  // disable time of 3, the object is switched off before the delayed event is due.
  startSequence(InvokeAfter(DelayEventTime));
  if (DisableOrNot) startSequence(DisableAfter(TimeToDisable));
}

void AdsEvents::onDisable() { DisabledEvent.invoke(); }

void AdsEvents::onDestroy() { DestroyedEvent.invoke(); }

void AdsEvents::onTriggerEnter(eng::Collider& other) {
  if (detects(other)) TriggerEnterEvent.invoke();
}

void AdsEvents::onTriggerExit(eng::Collider& other) {
  if (detects(other)) TriggerExitEvent.invoke();
}

void AdsEvents::AnimationEndEvent() { onAnimationEndEvent.invoke(); }

// Contacts with objects of another tag are dropped without an event.
bool AdsEvents::detects(const eng::Collider& other) const { return other.gameObject().tag == TriggerTagToDetect; }

eng::Sequence AdsEvents::InvokeAfter(float seconds) {
  co_await eng::WaitSeconds{seconds};
  EventAfterTime.invoke();
}

eng::Sequence AdsEvents::DisableAfter(float seconds) {
  co_await eng::WaitSeconds{seconds};
  gameObject().setActive(false);
}

}  // namespace gb
