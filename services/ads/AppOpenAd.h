#pragma once
// The app-open format: a static load (for the screen's orientation) whose completion receives
// either the loaded ad or the error; the ad is shown once. Callbacks on the ad, delivered as
// Ads.h describes:
//   onPresented            the ad is on screen (then onPaid with its value)
//   onFailedToPresent(e)   show() could not put it on screen
//   onDismissed            the user closed it
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Platform.h"
#include "services/ads/FullScreenAd.h"

namespace services::ads {

class AppOpenAd final : public FullScreenAd {
  struct Key {};

 public:
  using LoadCompletion = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

  // Completion (delivered as a callback) gets the ad and nullopt, or nullptr and the error.
  static void load(std::string adUnitId, eng::ScreenOrientation orientation, const AdRequest& request,
                   LoadCompletion completion);
  AppOpenAd(Key, std::string adUnitId, eng::ScreenOrientation orientation);

  eng::ScreenOrientation orientation() const { return orientation_; }
  void show();

  AdEvent<> onPresented;
  AdEvent<AdError> onFailedToPresent;
  AdEvent<> onDismissed;
  AdEvent<AdValue> onPaid;

 private:
  void emitOpened() override { onPresented.invoke(); }
  void emitFailedToShow(const AdError& e) override { onFailedToPresent.invoke(e); }
  void emitClosed() override { onDismissed.invoke(); }
  void emitPaid(const AdValue& v) override { onPaid.invoke(v); }

  const eng::ScreenOrientation orientation_;
};

}  // namespace services::ads
