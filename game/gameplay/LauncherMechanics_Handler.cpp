/*
 * Launches a rocket a short delay after each click, with the sound playing at once. Each click
 * runs its own sequence, so clicks share no state.
 */
#include "game/gameplay/LauncherMechanics_Handler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace gb {

void LauncherMechanics_Handler::rocketLauncher_Clicked() { startSequence(fire()); }

eng::Sequence LauncherMechanics_Handler::fire() {
  if (fireRocket)
    fireRocket->play();
  else
    eng::Log::write("LauncherMechanics_Handler: no fireRocket source, launch is silent");
  co_await eng::WaitSeconds{kLaunchDelay};
  // Checked after the wait, because either reference may have become empty meanwhile.
  if (!rocket || !rocketSpawn_Point) {
    eng::Log::write("LauncherMechanics_Handler: no rocket template or spawn point, nothing launched");
    co_return;
  }
  eng::instantiate(rocket, rocketSpawn_Point->transform().position(), rocket.get()->rotation);
}

}  // namespace gb
