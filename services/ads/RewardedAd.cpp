/*
 * Supplies the rewarded ad's factory and forwards load and show to FullScreenAd, which keeps the
 * state.
 */
#include "services/ads/RewardedAd.h"

namespace services::ads {

std::shared_ptr<RewardedAd> RewardedAd::create(std::string adUnitId) {
  return std::make_shared<RewardedAd>(Key{}, std::move(adUnitId));
}

RewardedAd::RewardedAd(Key, std::string adUnitId)
    : FullScreenAd(std::move(adUnitId), FullScreenFormat::Rewarded) {}

void RewardedAd::load(const AdRequest& request) {
  // this is valid here because requestLoad() locks the ad before calling.
  requestLoad(request, [this](const std::optional<AdError>& error) {
    if (error)
      onFailedToLoad.invoke(*error);
    else
      onLoaded.invoke();
  });
}

void RewardedAd::show() { requestShow(); }

}  // namespace services::ads
