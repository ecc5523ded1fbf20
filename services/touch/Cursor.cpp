/*
 * Changes the cursor's lock and visibility together; only the lock is read back to tell which
 * state holds.
 */
#include "services/touch/Cursor.h"

#include "engine/input/Input.h"

namespace services::touch {

void lockCursorForPlay() {
  eng::Input::setCursorLocked(true);
  eng::Input::setCursorVisible(false);
}

void freeCursor() {
  eng::Input::setCursorLocked(false);
  eng::Input::setCursorVisible(true);
}

bool cursorLockedForPlay() { return eng::Input::cursorLocked(); }

}  // namespace services::touch
