#pragma once
// AdsLoadingScreen: the component of the "AdsLoadingUI" screen (created under the ad manager by
// AdController::ShowAdsLoadingUI). From its first frame it shows an animated caption in `label`
// for `seconds` of real time; then, when the ad manager exists, it reports the screen done
// (AdController::DestroyAdsLoadingUI, which raises adsLoadingUIMethod) and removes its own
// object in any case, so the screen never stays up.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class UiText;
}

namespace gb {

class AdsLoadingScreen : public eng::Component {
 public:
  float seconds = 1.5f;
  eng::Ref<eng::UiText> label;
  std::string caption = "Loading ad";

  void start() override;

 private:
  eng::Sequence Loading(float total);
};

}  // namespace gb
