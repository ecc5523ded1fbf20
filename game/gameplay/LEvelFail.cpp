/*
 * Turns a player's collision with this object into a failed level by calling the HUD, which
 * ignores the request once the level is won.
 */
#include "game/gameplay/LEvelFail.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "game/gameplay/GamePlayHud.h"

namespace gb {

void LEvelFail::onCollisionEnter(const eng::Collision& collision) {
  const eng::SceneObject& other = collision.gameObject();
  // The tag is read from the colliding object itself.
  if (!other.compareTag("Player") && !other.compareTag("PlayerT") && !other.compareTag("PlayerC")) return;
  if (GamePlayHud* hud = GP.get())
    hud->ShowFailedDialog();
  else
    eng::Log::write("LEvelFail on '" + gameObject().path() + "': no GP set, the level is not failed");
}

}  // namespace gb
