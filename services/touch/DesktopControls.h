#pragma once
// Keyboard and mouse play on the desktop. Each key presses an on-screen button, so a key does
// exactly what the button does (whatever the game bound to it) and only while the button could
// be pressed (active, interactable, UI input not blocked):
//
//   W A S D / arrows  move or drive (the engine's "Horizontal" and "Vertical" axes)
//   mouse             look, while the cursor is locked (the engine's "Mouse X" and "Mouse Y")
//   Space             transform (robot <-> car)
//   F                 fire (held: keeps firing at the weapon's rate)
//   E                 kick
//   Q                 punch
//   R                 rocket launcher
//   Tab               lock or free the cursor (free it to click the on-screen buttons)
//
// With lockCursorWhilePlaying the cursor is locked and hidden while this component is enabled
// and the game runs; it is freed while the time scale is below 0.01 (the game's pause) and locked
// again when play resumes, unless Tab freed it. Escape (the back key) frees it too. Disabling the
// component frees the cursor.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class UiButton;
}

namespace services::touch {

class DesktopControls final : public eng::Component {
 public:
  eng::Ref<eng::UiButton> transformButton;
  eng::Ref<eng::UiButton> kickButton;
  eng::Ref<eng::UiButton> punchButton;
  eng::Ref<eng::UiButton> fireButton;
  eng::Ref<eng::UiButton> rocketButton;
  bool lockCursorWhilePlaying = true;

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void press(const eng::Ref<eng::UiButton>& button);

  bool wantLocked_ = false;  // the player's choice (Tab, Escape)
};

}  // namespace services::touch
