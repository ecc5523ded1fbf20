/*
 * Throws the object and schedules its removal in one go at creation, so no per-frame work is
 * needed.
 */
#include "game/gameplay/ShellRemover_Handler.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

namespace gb {

void ShellRemover_Handler::awake() {
  const int force = eng::Random::range(kMinForce, kMaxForceExclusive);
  if (auto* body = getComponent<eng::Rigidbody>())
    body->addForce(transform().forward() * static_cast<float>(force));
  else
    eng::Log::write("ShellRemover_Handler on '" + gameObject().path() + "': no Rigidbody, shell not thrown");
  // Destroys the whole object, not just this component, with or without a Rigidbody.
  eng::destroy(&gameObject(), kLifetime);
}

}  // namespace gb
