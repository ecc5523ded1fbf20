#pragma once
// A banner view: an ad unit, a size and a position. load() fetches an ad (after the unit's
// latency); a loaded view is drawn at its position and pixel size while it is shown (a new view
// is shown; hide() and show() switch it), until destroy(). Its pixel size is 0 until an ad has
// loaded and again after a failed load. Callbacks, delivered as Ads.h describes:
//   onLoaded / onFailedToLoad(error)   a load completed
//   onOpening                          the user clicked the banner (its overlay opened)
//   onPaid(value)                      the loaded ad was first drawn (once a load)
#include <memory>
#include <mutex>
#include <string>

#include "services/ads/AdTypes.h"

namespace services::ads {

namespace detail {
class Core;
}

class BannerView final : public std::enable_shared_from_this<BannerView> {
  struct Key {};

 public:
  static std::shared_ptr<BannerView> create(std::string adUnitId, AdSize size, AdPosition position);
  BannerView(Key, std::string adUnitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void load(const AdRequest& request);
  void show();
  void hide();
  // Takes the banner off the screen for good; no callback reaches it from now on.
  void destroy();

  const std::string& adUnitId() const { return adUnitId_; }
  const AdSize& size() const { return size_; }
  AdPosition position() const { return position_; }
  bool isLoaded() const;
  bool isShown() const;  // shown (not hidden), whether or not an ad has loaded yet
  bool destroyed() const;
  float widthInPixels() const;
  float heightInPixels() const;
  ResponseInfo responseInfo() const;

  AdEvent<> onLoaded;
  AdEvent<AdError> onFailedToLoad;
  AdEvent<> onOpening;
  AdEvent<AdValue> onPaid;

 private:
  friend class detail::Core;

  const std::string adUnitId_;
  const AdSize size_;
  const AdPosition position_;
  const std::weak_ptr<detail::Core> core_;
  mutable std::mutex mutex_;
  bool loaded_ = false;
  bool shown_ = true;
  bool destroyed_ = false;
  bool impressionPending_ = false;  // loaded and not yet drawn: the paid event waits for that
  int widthPx_ = 0, heightPx_ = 0;
  ResponseInfo responseInfo_;
};

}  // namespace services::ads
