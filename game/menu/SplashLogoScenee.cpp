/*
 * Waits in a sequence rather than blocking, so frames keep running until the main menu is loaded.
 */
#include "game/menu/SplashLogoScenee.h"

#include "engine/core/Runtime.h"
#include "game/state/SceneNames.h"

namespace gb {

void SplashLogoScenee::start() { startSequence(ChangeSceneLater(kLogoSeconds)); }

eng::Sequence SplashLogoScenee::ChangeSceneLater(float seconds) {
  co_await eng::WaitSeconds{seconds};
  ChangeScene();
}

void SplashLogoScenee::ChangeScene() { eng::Scenes::load(scenes::kMainMenu); }

}  // namespace gb
