#pragma once
// The rewarded format: an object per ad unit, like the interstitial, whose test ad counts down
// and earns its reward only when watched to the end. Callbacks, delivered as Ads.h describes:
//   onLoaded / onFailedToLoad(error)   a load completed
//   onOpening                          the ad is on screen (then onPaid with its value)
//   onFailedToShow(error)              show() could not put it on screen
//   onEarnedReward(reward)             the countdown ended (before onClosed; at most once a show)
//   onClosed                           the user closed it, watched or not
#include <memory>
#include <string>

#include "services/ads/FullScreenAd.h"

namespace services::ads {

class RewardedAd final : public FullScreenAd {
  struct Key {};

 public:
  static std::shared_ptr<RewardedAd> create(std::string adUnitId);
  RewardedAd(Key, std::string adUnitId);

  void load(const AdRequest& request);
  void show();

  AdEvent<> onLoaded;
  AdEvent<AdError> onFailedToLoad;
  AdEvent<> onOpening;
  AdEvent<AdError> onFailedToShow;
  AdEvent<> onClosed;
  AdEvent<Reward> onEarnedReward;
  AdEvent<AdValue> onPaid;

 private:
  void emitOpened() override { onOpening.invoke(); }
  void emitFailedToShow(const AdError& e) override { onFailedToShow.invoke(e); }
  void emitClosed() override { onClosed.invoke(); }
  void emitReward(const Reward& r) override { onEarnedReward.invoke(r); }
  void emitPaid(const AdValue& v) override { onPaid.invoke(v); }
};

}  // namespace services::ads
