/*
 * Turns the input axes into torque on the object's rigid body.
 */
#include "game/gameplay/PlayerController.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace gb {

void PlayerController::update() {
  // Looked up every frame, so a body added later is picked up; reported_ keeps the log to one
  // line.
  auto* body = getComponent<eng::Rigidbody>();
  if (!body) {
    if (!reported_)
      eng::Log::write("PlayerController on '" + gameObject().path() + "': no Rigidbody, nothing to move");
    reported_ = true;
    return;
  }
  const float step = Speed * eng::Time::deltaTime();
  body->addTorque({eng::Input::getAxis("Horizontal") * step, 0, eng::Input::getAxis("Vertical") * step});
}

}  // namespace gb
