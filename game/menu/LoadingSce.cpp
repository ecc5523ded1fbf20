/*
 * Waits out the configured time in a sequence, then picks the next scene; the flag and the stored
 * level are read after the wait, so changes made during it count.
 */
#include "game/menu/LoadingSce.h"

#include "engine/core/Runtime.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/SceneNames.h"

namespace gb {

void LoadingSce::start() { startSequence(LoadAfterWait(LoadingScreenTime)); }

eng::Sequence LoadingSce::LoadAfterWait(float seconds) {
  co_await eng::WaitSeconds{seconds};
  if (menuOrGamePlay)
    eng::Scenes::load(menuScene);
  else if (keys::Selected_level.get() == 5)
    eng::Scenes::load(scenes::kShoppingMall);
  else
    eng::Scenes::load(scenes::kGameplay);
}

}  // namespace gb
