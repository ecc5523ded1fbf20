#pragma once
// NativeAndroidRateDialogListener: the star-rating dialog. While it is open the game stands
// still (time scale 0). A star click lights the stars up to it and enables the rate button; the
// fourth or fifth star also shows the final panel. The rate button, after four or five stars,
// starts the ad manager's in-app review and records that the user has rated the game; any lower
// rating just closes, so the prompt may come again. Closing puts the time scale back to 1 and
// destroys the dialog's object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AdPicture.h"

namespace eng {
class SceneObject;
class UiButton;
class UiImage;
class UiText;
}  // namespace eng

namespace gb {

class NativeAndroidRateDialogListener : public eng::Component {
 public:
  // ---- settings
  AdPicture passiveStar, activeStar;  // an unlit and a lit star
  eng::Ref<eng::UiText> title;
  // In order; each star's object is named by its position ("0", "1", ...).
  std::vector<eng::Ref<eng::UiImage>> stars;
  eng::Ref<eng::SceneObject> finalPanel;
  eng::Ref<eng::UiButton> rateButton, exitButton;

  // ---- state: the rating chosen, as the position of the last lit star
  int index = 1;

  void start() override;

  // The star whose object is given was clicked; an object not named by a number is logged and
  // ignored.
  void starsClicked(eng::SceneObject* star);
  void rateInStoreClicked();
  void laterBtnClicked();
};

}  // namespace gb
