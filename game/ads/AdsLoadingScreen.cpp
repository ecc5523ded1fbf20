/*
 * Counts down real time in short steps, redrawing the dotted caption at each, then reports to the
 * ad manager before destroying its own object.
 */
#include "game/ads/AdsLoadingScreen.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdController.h"

namespace gb {

namespace {
constexpr float kDotPeriod = 0.3f;  // seconds per animation step: "", ".", "..", "..."
}

void AdsLoadingScreen::start() { startSequence(Loading(seconds)); }

eng::Sequence AdsLoadingScreen::Loading(float total) {
  float left = std::max(0.0f, total);
  int dots = 0;
  while (left > 0) {
    if (eng::UiText* text = label.get()) text->text = caption + std::string(static_cast<size_t>(dots), '.');
    dots = (dots + 1) % 4;
    const float step = std::min(kDotPeriod, left);
    co_await eng::WaitRealtime{step};
    left -= step;
    // Repeated subtraction of 0.3 can leave a tiny rest; setting it to zero avoids an extra,
    // pointless step.
    if (left < 1e-4f) left = 0;
  }
  if (AdController* ads = AdController::instance.get().get()) ads->DestroyAdsLoadingUI();
  eng::destroy(&gameObject());
}

}  // namespace gb
