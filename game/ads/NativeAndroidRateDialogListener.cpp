/*
 * Turns a star click into a rating and acts on it when the dialog closes. The number in the
 * clicked object's name becomes index, which drives the star pictures, the final panel and the
 * choice in rateInStoreClicked. Both ways out end in laterBtnClicked.
 */
#include "game/ads/NativeAndroidRateDialogListener.h"

#include <charconv>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdController.h"
#include "game/ads/InappReviewManager.h"

namespace gb {

void NativeAndroidRateDialogListener::start() {
  eng::Time::setTimeScale(0);
  // Stays disabled until a star is clicked, since index holds 1 before the player has chosen.
  if (rateButton) rateButton->interactable = false;
  if (title) title->text = "Enjoying " + eng::Application::productName();
}

void NativeAndroidRateDialogListener::starsClicked(eng::SceneObject* star) {
  if (!star) return;
  const std::string& name = star->name();
  int value = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole name must parse as an int: "3" passes, while "3a" or an empty name leaves the rating
  // unchanged.
  if (error != std::errc() || end != name.data() + name.size()) {
    eng::Log::write("Rate dialog: star \"" + name + "\" is not named by its position");
    return;
  }
  index = value;
  for (size_t i = 0; i < stars.size(); ++i)
    showPicture(stars[i].get(), static_cast<int>(i) <= index ? activeStar : passiveStar);
  if (rateButton) rateButton->interactable = true;
  if (index >= 3 && finalPanel) finalPanel->setActive(true);
}

void NativeAndroidRateDialogListener::rateInStoreClicked() {
  if (index >= 3) {
    if (AdController* ads = AdController::instance.get().get())
      if (ads->iapInstance) ads->iapInstance->showRateMenu();
    AdConstants::userHasRatedApp();
  }
  laterBtnClicked();
}

void NativeAndroidRateDialogListener::laterBtnClicked() {
  eng::Time::setTimeScale(1);
  eng::destroy(&gameObject());
}

}  // namespace gb
