/*
 * Adds a stay event to the shared relay, with detects() as its filter.
 */
#include "game/gameplay/CustomEvents.h"

namespace gb {

void CustomEvents::onTriggerStay(eng::Collider& other) {
  if (detects(other)) TriggerStayEvent.invoke();
}

}  // namespace gb
