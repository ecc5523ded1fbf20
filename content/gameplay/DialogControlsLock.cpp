/*
 * Switches the desktop controls off while a dialog is enabled, and on again when the last enabled
 * lock sharing them is disabled.
 */
#include "content/gameplay/DialogControlsLock.h"

#include "engine/core/Runtime.h"
#include "services/touch/DesktopControls.h"

namespace content {

void DialogControlsLock::onEnable() {
  if (desktop) desktop->setEnabled(false);
}

void DialogControlsLock::lock(services::touch::DesktopControls* controls) {
  desktop = controls;
  // On a closed dialog only the pointer is stored; onEnable acts when it opens.
  if (isActiveAndEnabled()) onEnable();
}

void DialogControlsLock::onDisable() {
  if (!desktop) return;
  for (DialogControlsLock* other : eng::Scenes::findObjectsOfType<DialogControlsLock>())
    if (other != this && other->desktop == desktop && other->isActiveAndEnabled()) return;
  desktop->setEnabled(true);
}

}  // namespace content
