#pragma once
// DialogControlsLock: sits on a HUD dialog and keeps the desktop's play keys and cursor lock off
// while the dialog is open: enabling it (the dialog shown) disables `desktop`, which frees the
// cursor so the dialog's buttons can be clicked; disabling it (the dialog hidden) enables
// `desktop` again once no other lock on the same `desktop` is still open (a pause over the
// story box keeps the cursor free until both are closed). Without `desktop` it does nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace services::touch {
class DesktopControls;
}

namespace content {

class DialogControlsLock final : public eng::Component {
 public:
  eng::Ref<services::touch::DesktopControls> desktop;

  // Sets `desktop` on a lock added to a dialog that is already open (addComponent enables the
  // lock before a field can be set): the controls are locked at once.
  void lock(services::touch::DesktopControls* controls);

  void onEnable() override;
  void onDisable() override;
};

}  // namespace content
