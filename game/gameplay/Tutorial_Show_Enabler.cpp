/*
 * Reacts to the player's car by switching components on two linked objects, and takes its own
 * object out of play at start when the stored progress says so.
 */
#include "game/gameplay/Tutorial_Show_Enabler.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {

void Tutorial_Show_Enabler::start() {
  if (keys::Tutorial_Done.get() == 1) gameObject().setActive(false);
}

void Tutorial_Show_Enabler::onTriggerEnter(eng::Collider& other) {
  // The tag is tested on the root because the entering collider may sit on a child of the car.
  if (!other.gameObject().root().compareTag("PlayerCar")) return;
  // An unset link gives nullptr and is logged; the button is handled either way.
  if (eng::Rigidbody* body = car ? car->getComponent<eng::Rigidbody>() : nullptr)
    body->isKinematic = true;
  else
    eng::Log::write("Tutorial_Show_Enabler on '" + gameObject().path() + "': no Rigidbody on car");
  if (eng::Animator* animator = transformButton ? transformButton->getComponent<eng::Animator>() : nullptr)
    animator->setEnabled(true);
  else
    eng::Log::write("Tutorial_Show_Enabler on '" + gameObject().path() + "': no Animator on transformButton");
}

}  // namespace gb
