#pragma once
// DialogControlsLock: sits on a HUD dialog and keeps the desktop's play keys and cursor lock off
// while the dialog is open: enabling it (the dialog shown) disables `desktop`, which frees the
// cursor so the dialog's buttons can be clicked; disabling it (the dialog hidden) enables
// `desktop` again. Without `desktop` it does nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace services::touch {
class DesktopControls;
}

namespace content {

class DialogControlsLock final : public eng::Component {
 public:
  eng::Ref<services::touch::DesktopControls> desktop;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace content
