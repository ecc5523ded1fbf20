/*
 * Logs the requested video, if one is named, and then loads the menu scene from a sequence after a
 * 0.01 second wait.
 */
#include "game/menu/GameSplash.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace gb {

void GameSplash::start() {
  if (!videoName.empty())
    eng::Log::write("GameSplash: full-screen video \"" + videoName +
                    "\" (black background, a touch cancels it): no video player on this platform");
  startSequence(LoadMenu());
}

eng::Sequence GameSplash::LoadMenu() {
  co_await eng::WaitSeconds{0.01f};
  eng::Scenes::load("Main_Menu");
}

}  // namespace gb
