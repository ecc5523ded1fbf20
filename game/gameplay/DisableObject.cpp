/*
 * Forwards lifecycle and trigger calls to scene events and runs up to two independent timers, both
 * begun in start().
 */
#include "game/gameplay/DisableObject.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace gb {

void DisableObject::awake() { CreatedEvent.invoke(); }

void DisableObject::onEnable() { EnabledEvent.invoke(); }

void DisableObject::start() {
  OnStartEvent.invoke();
  startSequence(InvokeAfter(DelayEventTime));
  // The switch is read just here, so changing it after the first frame has no effect.
  if (DisableOrNot) startSequence(DisableAfter(TimeToDisable));
}

void DisableObject::onDisable() { DisabledEvent.invoke(); }

void DisableObject::onDestroy() { DestroyedEvent.invoke(); }

void DisableObject::onTriggerEnter(eng::Collider& other) {
  if (other.gameObject().tag == kPlayerTag) TriggerEnterEvent.invoke();
}

eng::Sequence DisableObject::InvokeAfter(float seconds) {
  co_await eng::WaitSeconds{seconds};
  EventAfterTime.invoke();
}

eng::Sequence DisableObject::DisableAfter(float seconds) {
  co_await eng::WaitSeconds{seconds};
  // This also ends a running InvokeAfter(): with TimeToDisable 3 and DelayEventTime 5,
  // EventAfterTime is not invoked.
  gameObject().setActive(false);
}

}  // namespace gb
