#pragma once
// The pointer cursor while playing and while not: on the desktop the cursor is locked to the
// window and hidden during play (the mouse's motion then drives the look axes), and free and
// visible over menus and dialogs. On a phone both calls are harmless.
namespace services::touch {

// Locked and hidden.
void lockCursorForPlay();
// Unlocked and visible.
void freeCursor();
bool cursorLockedForPlay();

}  // namespace services::touch
