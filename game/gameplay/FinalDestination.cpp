/*
 * Chains waypoints by switching objects on and off: each hides its successor at the start and
 * reveals it on contact.
 */
#include "game/gameplay/FinalDestination.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace gb {

void FinalDestination::start() {
  if (eng::SceneObject* next = NextPath.get())
    next->setActive(false);
  else
    eng::Log::write("FinalDestination on '" + gameObject().path() + "': no NextPath set");
}

void FinalDestination::onTriggerEnter(eng::Collider& other) {
  if (other.gameObject().tag != "Player") return;
  // An unset NextPath is passed over silently here, since start() reports it.
  if (eng::SceneObject* next = NextPath.get()) next->setActive(true);
  gameObject().setActive(false);
}

}  // namespace gb
