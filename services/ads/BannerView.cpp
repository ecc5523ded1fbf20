/*
 * Keeps the state of one banner: the outcome of its last load, its shown flag and its pixel size,
 * guarded by mutex_. create() registers the view with the Core that was current at construction,
 * and load() gets an outcome from that Core and applies it later in a posted callback. The other
 * methods just read or change that state under the lock.
 */
#include "services/ads/BannerView.h"

#include "engine/core/Log.h"
#include "services/ads/AdsCore.h"

namespace services::ads {

std::shared_ptr<BannerView> BannerView::create(std::string adUnitId, AdSize size, AdPosition position) {
  auto view = std::make_shared<BannerView>(Key{}, std::move(adUnitId), size, position);
  // Registered here and not in the constructor, where no shared_ptr owns the view yet.
  if (auto core = view->core_.lock())
    core->addBanner(view);
  else
    eng::Log::write("Ads: a banner view of '" + view->adUnitId_ +
                    "' was made while no ads SDK is installed; it will never load");
  return view;
}

BannerView::BannerView(Key, std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), core_(detail::Core::current()) {}

void BannerView::load(const AdRequest& request) {
  auto core = core_.lock();
  if (!core || destroyed()) return;
  const detail::LoadOutcome outcome = core->decideLoad(adUnitId_, request);
  std::weak_ptr<BannerView> weak = weak_from_this();
  std::weak_ptr<detail::Core> weakCore = core;
  // Weak captures let the view or the Core go away during the latency; without the view the
  // callback does nothing.
  core->postCallback(outcome.latencySeconds, [weak, weakCore, outcome] {
    auto self = weak.lock();
    if (!self) return;
    int w = 0, h = 0;
    if (!outcome.error)
      if (auto c = weakCore.lock()) {
        int sw, sh;
        float dpi;
        c->screen(sw, sh, dpi);
        self->size_.pixels(sw, sh, dpi, w, h);
      }
    {
      std::lock_guard lock(self->mutex_);
      // destroy() may have run during the latency; returning here keeps the view unloaded and its
      // events silent.
      if (self->destroyed_) return;
      // A failed reload also clears an earlier ad: loaded_ turns false and the size goes back to 0
      // by 0.
      self->loaded_ = !outcome.error;
      self->impressionPending_ = !outcome.error;
      self->widthPx_ = w;
      self->heightPx_ = h;
      self->responseInfo_ = outcome.error ? outcome.error->responseInfo : outcome.responseInfo;
    }
    // Handlers run after the lock is released, since they may call isLoaded() and the like, which
    // take the same non-recursive mutex.
    if (outcome.error)
      self->onFailedToLoad.invoke(*outcome.error);
    else
      self->onLoaded.invoke();
  });
}

void BannerView::show() {
  std::lock_guard lock(mutex_);
  shown_ = true;
}

void BannerView::hide() {
  std::lock_guard lock(mutex_);
  shown_ = false;
}

void BannerView::destroy() {
  std::lock_guard lock(mutex_);
  // shown_ keeps its value; isShown() checks this flag as well.
  destroyed_ = true;
  loaded_ = false;
  widthPx_ = heightPx_ = 0;
}

bool BannerView::isLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

bool BannerView::isShown() const {
  std::lock_guard lock(mutex_);
  return shown_ && !destroyed_;
}

bool BannerView::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

float BannerView::widthInPixels() const {
  std::lock_guard lock(mutex_);
  return static_cast<float>(widthPx_);
}

float BannerView::heightInPixels() const {
  std::lock_guard lock(mutex_);
  return static_cast<float>(heightPx_);
}

ResponseInfo BannerView::responseInfo() const {
  std::lock_guard lock(mutex_);
  return responseInfo_;
}

}  // namespace services::ads
