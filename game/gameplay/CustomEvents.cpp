#include "game/gameplay/CustomEvents.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace gb {

void CustomEvents::awake() { CreatedEvent.invoke(); }

void CustomEvents::onEnable() { EnabledEvent.invoke(); }

void CustomEvents::start() {
  OnStartEvent.invoke();
  startSequence(InvokeAfter(DelayEventTime));
  if (DisableOrNot) startSequence(DisableAfter(TimeToDisable));
}

void CustomEvents::onDisable() { DisabledEvent.invoke(); }

void CustomEvents::onDestroy() { DestroyedEvent.invoke(); }

void CustomEvents::onTriggerEnter(eng::Collider& other) {
  if (detects(other)) TriggerEnterEvent.invoke();
}

void CustomEvents::onTriggerStay(eng::Collider& other) {
  if (detects(other)) TriggerStayEvent.invoke();
}

void CustomEvents::onTriggerExit(eng::Collider& other) {
  if (detects(other)) TriggerExitEvent.invoke();
}

void CustomEvents::AnimationEndEvent() { OnAnimationEndEvent.invoke(); }

bool CustomEvents::detects(const eng::Collider& other) const {
  return other.gameObject().tag == TriggerTagToDetect;
}

eng::Sequence CustomEvents::InvokeAfter(float seconds) {
  co_await eng::WaitSeconds{seconds};
  EventAfterTime.invoke();
}

eng::Sequence CustomEvents::DisableAfter(float seconds) {
  co_await eng::WaitSeconds{seconds};
  gameObject().setActive(false);
}

}  // namespace gb
