/*
 * Holds the game paused behind a loading text until a countdown lets the OK text take its place;
 * the button handler then resumes time and destroys the dialog.
 */
#include "game/ads/IOSRateMenuSupportManager.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"

namespace gb {
namespace {

void setShown(eng::UiText* text, bool shown) {
  if (text) text->gameObject().setActive(shown);
}

}  // namespace

void IOSRateMenuSupportManager::start() {
  eng::Time::setTimeScale(0);
  setShown(txt_Loading.get(), true);
  setShown(txt_Ok.get(), false);
}

void IOSRateMenuSupportManager::update() {
  eng::Time::setTimeScale(0);
  // The countdown needs unscaled time because game time stands still at time scale 0.
  if (timer >= 0) timer -= 1.2f * eng::Time::unscaledDeltaTime();
  if (timer < 0) {
    setShown(txt_Loading.get(), false);
    setShown(txt_Ok.get(), true);
  }
}

void IOSRateMenuSupportManager::okButtonCLicked() {
  eng::Time::setTimeScale(1);
  eng::destroy(&gameObject());
}

}  // namespace gb
