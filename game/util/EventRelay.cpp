/*
 * Forwards lifecycle and trigger callbacks to scene events. The first frame also starts up to two
 * independent timed sequences, one firing an event and the other deactivating the object.
 */
#include "game/util/EventRelay.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace gb {

void EventRelay::awake() { CreatedEvent.invoke(); }

void EventRelay::onEnable() { EnabledEvent.invoke(); }

void EventRelay::start() {
  OnStartEvent.invoke();
  startSequence(InvokeAfter(DelayEventTime));
  // With TimeToDisable 3 and DelayEventTime 5, the object goes inactive first and EventAfterTime
  // is never invoked.
  if (DisableOrNot) startSequence(DisableAfter(TimeToDisable));
}

void EventRelay::onDisable() { DisabledEvent.invoke(); }

void EventRelay::onDestroy() { DestroyedEvent.invoke(); }

void EventRelay::onTriggerEnter(eng::Collider& other) {
  if (detects(other)) TriggerEnterEvent.invoke();
}

void EventRelay::onTriggerExit(eng::Collider& other) {
  if (detects(other)) TriggerExitEvent.invoke();
}

bool EventRelay::detects(const eng::Collider& other) const {
  // Only the collider's own object is compared, so a tagged parent with an untagged child collider
  // does not match.
  return other.gameObject().tag == TriggerTagToDetect;
}

eng::Sequence EventRelay::InvokeAfter(float seconds) {
  co_await eng::WaitSeconds{seconds};
  EventAfterTime.invoke();
}

eng::Sequence EventRelay::DisableAfter(float seconds) {
  co_await eng::WaitSeconds{seconds};
  gameObject().setActive(false);
}

}  // namespace gb
