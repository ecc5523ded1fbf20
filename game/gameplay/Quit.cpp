/*
 * Quits the application in the frame the Escape key goes down.
 */
#include "game/gameplay/Quit.h"

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace gb {

void Quit::update() {
  if (eng::Input::getKeyDown(eng::Key::Escape)) eng::Application::quit();
}

}  // namespace gb
