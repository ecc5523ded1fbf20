/*
 * Keeps its object above the chosen player.
 */
#include "game/gameplay/Minmap.h"

#include "engine/core/SceneObject.h"
#include "game/gameplay/SelectedVehicle.h"

namespace gb {

void Minmap::start() {
  currentPlayer = selectedVehicle(Players, "Minmap on '" + gameObject().path() + "'", reported_);
}

// Runs after the frame's updates, so it uses the position the player has just moved to.
void Minmap::lateUpdate() {
  if (!currentPlayer) return;
  const eng::Vec3 p = currentPlayer->transform().position();
  eng::Transform& t = transform();
  t.setPosition({p.x, t.position().y, p.z});
}

}  // namespace gb
