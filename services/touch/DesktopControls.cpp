/*
 * Turns key presses into button clicks and keeps the cursor's lock in step with play. The player's
 * wish is stored apart from the actual lock, so a pause frees the cursor without forgetting the
 * wish.
 */
#include "services/touch/DesktopControls.h"

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "services/touch/Cursor.h"

namespace services::touch {
namespace {
constexpr float kPausedTimeScale = 0.01f;
}  // namespace

void DesktopControls::onEnable() {
  wantLocked_ = lockCursorWhilePlaying;
  // When enabled during a pause the wish is still recorded, and update() locks once the time scale
  // is back.
  if (wantLocked_ && eng::Time::timeScale() >= kPausedTimeScale) lockCursorForPlay();
}

void DesktopControls::onDisable() {
  if (lockCursorWhilePlaying) freeCursor();
}

void DesktopControls::press(const eng::Ref<eng::UiButton>& button) {
  if (!button) return;
  if (auto* ui = eng::Runtime::current().findSystem<eng::UiSystem>()) ui->click(*button);
}

void DesktopControls::update() {
  using eng::Input;
  using eng::Key;
  if (Input::getKeyDown(Key::Tab)) wantLocked_ = !wantLocked_;
  if (Input::getKeyDown(Key::Escape)) wantLocked_ = false;
  if (lockCursorWhilePlaying) {
    const bool lock = wantLocked_ && eng::Time::timeScale() >= kPausedTimeScale;
    // Acts only on a difference, so an unchanged state sets nothing.
    if (lock != Input::cursorLocked()) lock ? lockCursorForPlay() : freeCursor();
  }

  if (Input::getKeyDown(Key::Space)) press(transformButton);
  if (Input::getKeyDown(Key::E)) press(kickButton);
  if (Input::getKeyDown(Key::Q)) press(punchButton);
  // Held, unlike the other keys: this clicks every frame.
  if (Input::getKey(Key::F)) press(fireButton);
  if (Input::getKeyDown(Key::R)) press(rocketButton);
}

}  // namespace services::touch
