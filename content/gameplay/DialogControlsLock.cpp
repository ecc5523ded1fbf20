#include "content/gameplay/DialogControlsLock.h"

#include "services/touch/DesktopControls.h"

namespace content {

void DialogControlsLock::onEnable() {
  if (desktop) desktop->setEnabled(false);
}

void DialogControlsLock::onDisable() {
  if (desktop) desktop->setEnabled(true);
}

}  // namespace content
