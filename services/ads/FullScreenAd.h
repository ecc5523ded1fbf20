#pragma once
// What every full-screen format shares (interstitial, rewarded, rewarded interstitial, app-open):
// its ad unit, its load state, its response info and destroy. A loaded ad is shown at most once:
// a show uses it up, whether it reaches the screen or fails to (only a show refused because
// another full-screen ad is on screen leaves it loaded), and isLoaded() is false from then until
// a new load (where the format has one) completes. Callbacks are delivered as Ads.h describes;
// none reaches a destroyed ad.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/ads/AdTypes.h"
#include "services/ads/Ads.h"

namespace services::ads {

namespace detail {
class Core;
}

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  const std::string& adUnitId() const { return adUnitId_; }
  FullScreenFormat format() const { return format_; }
  bool isLoaded() const;
  // Empty until a load has filled.
  ResponseInfo responseInfo() const;
  // No callback reaches the ad from now on, and load and show do nothing. An ad on screen stays
  // there until it is closed.
  void destroy();
  bool destroyed() const;

 protected:
  FullScreenAd(std::string adUnitId, FullScreenFormat format);

  // Starts a load; done gets nullopt (filled: the ad is loaded) or the error, as a callback.
  void requestLoad(const AdRequest& request, std::function<void(const std::optional<AdError>&)> done);
  // Shows the ad (on the main thread; from another thread at the start of the next frame).
  void requestShow();

  // The callbacks of a show, delivered to the format's own events.
  virtual void emitOpened() = 0;
  virtual void emitFailedToShow(const AdError& error) = 0;
  virtual void emitClosed() = 0;
  virtual void emitReward(const Reward& reward) {}
  virtual void emitPaid(const AdValue& value) = 0;

 private:
  friend class detail::Core;
  // For the Core: claims the loaded ad for a show (false, with the reason, when it cannot be).
  bool claimForShow(AdError& whyNot);

  const std::string adUnitId_;
  const FullScreenFormat format_;
  const std::weak_ptr<detail::Core> core_;
  mutable std::mutex mutex_;
  bool loaded_ = false;
  bool used_ = false;
  bool destroyed_ = false;
  ResponseInfo responseInfo_;
};

}  // namespace services::ads
