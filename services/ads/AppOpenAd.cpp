/*
 * Loads an app-open ad and hands it to the completion, or a null ad with the error. The load
 * posted by FullScreenAd holds the ad only weakly, so the pointer captured in the lambda keeps it
 * alive until the outcome arrives.
 */
#include "services/ads/AppOpenAd.h"

#include "engine/core/Log.h"

namespace services::ads {

void AppOpenAd::load(std::string adUnitId, eng::ScreenOrientation orientation, const AdRequest& request,
                     LoadCompletion completion) {
  auto ad = std::make_shared<AppOpenAd>(Key{}, std::move(adUnitId), orientation);
  // The completion keeps the ad alive until it has it; then the caller owns it.
  ad->requestLoad(request, [ad, completion = std::move(completion)](const std::optional<AdError>& error) {
    if (!completion) return;
    // A std::exception thrown by the completion ends here and is logged.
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

AppOpenAd::AppOpenAd(Key, std::string adUnitId, eng::ScreenOrientation orientation)
    : FullScreenAd(std::move(adUnitId), FullScreenFormat::AppOpen), orientation_(orientation) {}

void AppOpenAd::show() { requestShow(); }

}  // namespace services::ads
