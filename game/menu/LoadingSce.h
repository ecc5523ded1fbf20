#pragma once
// LoadingSce: the alternate menu's transition screen (held by that variant's "Splash"). At its
// first frame it waits `LoadingScreenTime` seconds of game time, then loads `menuScene` (the menu
// of the variant that runs; "MainMenu" unless the scene sets another) when `menuOrGamePlay` is true;
// otherwise "GamePlay 3- ShoppingMall" when stored "Selected_level" (default 1) is 5, else "GamePlay 3-New".
// A destination that is not registered is logged by the engine and the screen stays. `menuOrGamePlay`
// (LoadingSceStatics) is a per-run flag: the alternate menu clears it when it starts a level, the gameplay
// HUD sets it when the player goes home. Main thread.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "game/state/MenuFlags.h"
#include "game/state/SceneNames.h"

namespace gb {

class LoadingSce : public eng::Component, public LoadingSceStatics {
 public:
  // Seconds of game time before the destination is loaded.
  float LoadingScreenTime = 3.0f;
  // The menu scene it goes back to.
  std::string menuScene = scenes::kMainMenu;

  void start() override;

 private:
  eng::Sequence LoadAfterWait(float seconds);
};

}  // namespace gb
