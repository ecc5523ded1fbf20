/*
 * Carries the load and show state that the full-screen formats share. requestLoad() gets the
 * outcome from the Core at once but applies it only when the posted callback runs; requestShow()
 * has the Core present the ad on the main thread, and claimForShow() lets the Core take the loaded
 * ad. mutex_ guards the flags and the response info.
 */
#include "services/ads/FullScreenAd.h"

#include "engine/core/Log.h"
#include "services/ads/AdsCore.h"

namespace services::ads {

FullScreenAd::FullScreenAd(std::string adUnitId, FullScreenFormat format)
    : adUnitId_(std::move(adUnitId)), format_(format), core_(detail::Core::current()) {
  if (core_.expired())
    eng::Log::write(std::string("Ads: a ") + fullScreenFormatName(format) + " ad of '" + adUnitId_ +
                    "' was made while no ads SDK is installed; it will never load");
}

bool FullScreenAd::isLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_ && !destroyed_;
}

ResponseInfo FullScreenAd::responseInfo() const {
  std::lock_guard lock(mutex_);
  return responseInfo_;
}

void FullScreenAd::destroy() {
  std::lock_guard lock(mutex_);
  destroyed_ = true;
  loaded_ = false;
}

bool FullScreenAd::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

void FullScreenAd::requestLoad(const AdRequest& request,
                               std::function<void(const std::optional<AdError>&)> done) {
  auto core = core_.lock();
  if (!core || destroyed()) return;
  const detail::LoadOutcome outcome = core->decideLoad(adUnitId_, request);
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  // done runs only while self holds the ad, so a format may capture its own this in it.
  core->postCallback(outcome.latencySeconds, [weak, outcome, done = std::move(done)] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->mutex_);
      if (self->destroyed_) return;
      self->loaded_ = !outcome.error;
      // A failed load clears used_ too, so a claim after it reports AdNotReady, not AdAlreadyUsed.
      self->used_ = false;
      self->responseInfo_ = outcome.error ? outcome.error->responseInfo : outcome.responseInfo;
    }
    done(outcome.error);
  });
}

void FullScreenAd::requestShow() {
  auto core = core_.lock();
  if (!core) return;
  // A strong reference, so the ad outlives the wait for the main thread even if the caller drops
  // it.
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  std::weak_ptr<detail::Core> weakCore = core;
  core->runOnMain([self, weakCore] {
    if (auto c = weakCore.lock()) c->present(self);
  });
}

// Clearing loaded_ under the lock lets one claim win per load. Load, claim, claim gives true, then
// false with AdAlreadyUsed; a claim before any load gives AdNotReady.
bool FullScreenAd::claimForShow(AdError& whyNot) {
  std::lock_guard lock(mutex_);
  if (loaded_) {
    loaded_ = false;
    used_ = true;
    return true;
  }
  whyNot.code = used_ ? AdErrorCode::AdAlreadyUsed : AdErrorCode::AdNotReady;
  whyNot.message = used_ ? "The ad has already been shown." : "The ad is not ready: it has not loaded.";
  return false;
}

}  // namespace services::ads
