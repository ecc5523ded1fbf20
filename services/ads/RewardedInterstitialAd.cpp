/*
 * Loads a rewarded interstitial for a completion and keeps the reward callback given to show() for
 * emitReward() to call, with rewardMutex_ guarding it. The pointer captured in the load lambda
 * keeps the ad alive, as the load posted by FullScreenAd holds it weakly.
 */
#include "services/ads/RewardedInterstitialAd.h"

#include "engine/core/Log.h"

namespace services::ads {

void RewardedInterstitialAd::load(std::string adUnitId, const AdRequest& request, LoadCompletion completion) {
  auto ad = std::make_shared<RewardedInterstitialAd>(Key{}, std::move(adUnitId));
  // The completion keeps the ad alive until it has it; then the caller owns it.
  ad->requestLoad(request, [ad, completion = std::move(completion)](const std::optional<AdError>& error) {
    if (!completion) return;
    try {
      if (error)
        completion(nullptr, error);
      else
        completion(ad, std::nullopt);
    } catch (const std::exception& e) {
      eng::Log::write(std::string("Exception in an ads callback: ") + e.what());
    }
  });
}

RewardedInterstitialAd::RewardedInterstitialAd(Key, std::string adUnitId)
    : FullScreenAd(std::move(adUnitId), FullScreenFormat::RewardedInterstitial) {}

void RewardedInterstitialAd::show(std::function<void(const Reward&)> onEarnedReward) {
  {
    std::lock_guard lock(rewardMutex_);
    // Stored before requestShow(), so the callback is in place whenever the show runs.
    rewardCallback_ = std::move(onEarnedReward);
  }
  requestShow();
}

void RewardedInterstitialAd::emitReward(const Reward& reward) {
  std::function<void(const Reward&)> callback;
  {
    std::lock_guard lock(rewardMutex_);
    // Copied out so the lock is not held during the call: the callback may itself call show(),
    // which takes the same mutex.
    callback = rewardCallback_;
  }
  if (!callback) return;
  try {
    callback(reward);
  } catch (const std::exception& e) {
    eng::Log::write(std::string("Exception in an ads callback: ") + e.what());
  }
}

}  // namespace services::ads
