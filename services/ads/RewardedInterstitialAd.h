#pragma once
// The rewarded-interstitial format: a static load whose completion receives either the loaded ad
// or the error; the ad is shown once, with a callback for the earned reward (called when its
// countdown ends, before onDismissed). Callbacks on the ad, delivered as Ads.h describes:
//   onPresented            the ad is on screen (then onPaid with its value)
//   onFailedToPresent(e)   show() could not put it on screen
//   onDismissed            the user closed it, watched or not
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/FullScreenAd.h"

namespace services::ads {

class RewardedInterstitialAd final : public FullScreenAd {
  struct Key {};

 public:
  using LoadCompletion =
      std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error)>;

  // Completion (delivered as a callback) gets the ad and nullopt, or nullptr and the error.
  static void load(std::string adUnitId, const AdRequest& request, LoadCompletion completion);
  RewardedInterstitialAd(Key, std::string adUnitId);

  void show(std::function<void(const Reward&)> onEarnedReward);

  AdEvent<> onPresented;
  AdEvent<AdError> onFailedToPresent;
  AdEvent<> onDismissed;
  AdEvent<AdValue> onPaid;

 private:
  void emitOpened() override { onPresented.invoke(); }
  void emitFailedToShow(const AdError& e) override { onFailedToPresent.invoke(e); }
  void emitClosed() override { onDismissed.invoke(); }
  void emitReward(const Reward& r) override;
  void emitPaid(const AdValue& v) override { onPaid.invoke(v); }

  std::mutex rewardMutex_;
  std::function<void(const Reward&)> rewardCallback_;
};

}  // namespace services::ads
