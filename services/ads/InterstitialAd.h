#pragma once
// The interstitial format: an object per ad unit, loaded (again, after each show, if wanted) with
// load(), shown once per load. Callbacks, delivered as Ads.h describes:
//   onLoaded / onFailedToLoad(error)   a load completed (after the unit's latency)
//   onOpening                          the ad is on screen (then onPaid with its value)
//   onFailedToShow(error)              show() could not put it on screen
//   onClosed                           the user closed it
#include <memory>
#include <string>

#include "services/ads/FullScreenAd.h"

namespace services::ads {

class InterstitialAd final : public FullScreenAd {
  struct Key {};

 public:
  static std::shared_ptr<InterstitialAd> create(std::string adUnitId);
  InterstitialAd(Key, std::string adUnitId);

  void load(const AdRequest& request);
  void show();

  AdEvent<> onLoaded;
  AdEvent<AdError> onFailedToLoad;
  AdEvent<> onOpening;
  AdEvent<AdError> onFailedToShow;
  AdEvent<> onClosed;
  AdEvent<AdValue> onPaid;

 private:
  void emitOpened() override { onOpening.invoke(); }
  void emitFailedToShow(const AdError& e) override { onFailedToShow.invoke(e); }
  void emitClosed() override { onClosed.invoke(); }
  void emitPaid(const AdValue& v) override { onPaid.invoke(v); }
};

}  // namespace services::ads
