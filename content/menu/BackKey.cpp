/*
 * Turns each Escape key press into one onBack event.
 */
#include "content/menu/BackKey.h"

#include "engine/input/Input.h"

namespace content {

void BackKey::update() {
  if (eng::Input::getKeyDown(eng::Key::Escape)) onBack.invoke();
}

}  // namespace content
