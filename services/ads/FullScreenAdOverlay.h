#pragma once
// The test ad a full-screen format puts on screen: a component on the root of the overlay (a
// canvas of the objects that survive scene loads, exempt from the UI's input block). Built by
// the SDK when an ad is shown and destroyed when it closes.
//
// Interstitial and app-open: the close control "AdClose" shows after closeDelaySeconds.
// Rewarded kinds: "AdClose" shows from the start; the countdown of rewardSeconds runs on
// unscaled time and, when it ends, calls onRewardEarned once. The control calls onClose (a
// rewarded ad closed before the end earns nothing).
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "services/ads/Ads.h"

namespace eng {
class SceneObject;
class UiText;
}  // namespace eng

namespace services::ads {

class FullScreenAdOverlay final : public eng::Component {
 public:
  struct Setup {
    FullScreenFormat format = FullScreenFormat::Interstitial;
    std::string adUnitId;
    std::string adapterClassName;
    double closeDelaySeconds = 3;
    double rewardSeconds = 5;
    int sortOrder = 0;
  };
  struct Handlers {
    std::function<void()> close;         // the close control was used
    std::function<void()> rewardEarned;  // the countdown ended
    std::function<void()> gone;          // the overlay object is being removed (closed or torn down)
  };
  // Builds the overlay as a root object kept across scene loads (main thread). Its controls and
  // texts are set by the first advance(), once the owner has set the handlers.
  static FullScreenAdOverlay* build(const Setup& setup);
  void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

  void update() override;
  void onDestroy() override;

  // Advances the ad's clock by seconds of real time (update() does it each frame).
  void advance(double seconds);
  // The countdown (or the close delay) runs out now.
  void watchToEnd();
  // What the close control does.
  void requestClose();

  bool rewardedKind() const;
  bool closeShown() const;
  bool rewardEarned() const { return rewardEarned_; }
  double elapsed() const { return elapsed_; }

 private:
  void refresh();

  Setup setup_;
  Handlers handlers_;
  double elapsed_ = 0;
  bool rewardEarned_ = false;
  eng::Ref<eng::SceneObject> close_;
  eng::Ref<eng::UiText> status_;
};

}  // namespace services::ads
