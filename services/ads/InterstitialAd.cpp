/*
 * Supplies the interstitial's factory and routes each load outcome to its events, leaving the load
 * and show state to FullScreenAd.
 */
#include "services/ads/InterstitialAd.h"

namespace services::ads {

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string adUnitId) {
  return std::make_shared<InterstitialAd>(Key{}, std::move(adUnitId));
}

InterstitialAd::InterstitialAd(Key, std::string adUnitId)
    : FullScreenAd(std::move(adUnitId), FullScreenFormat::Interstitial) {}

void InterstitialAd::load(const AdRequest& request) {
  // Capturing this is enough: requestLoad() holds the ad while this runs.
  requestLoad(request, [this](const std::optional<AdError>& error) {
    if (error)
      onFailedToLoad.invoke(*error);
    else
      onLoaded.invoke();
  });
}

void InterstitialAd::show() { requestShow(); }

}  // namespace services::ads
