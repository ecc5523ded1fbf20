// Banners: the standard, adaptive and native (medium rectangle) views — requested on the first
// show, then kept, shown and hidden — and the painter's frames behind them.
#include "engine/core/Log.h"
#include "game/ads/AdController.h"
#include "game/ads/BannerBgManager.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "services/ads/BannerView.h"

namespace gb {

namespace ads = services::ads;

namespace {
// Can be null, so callers test the result before reporting.
TessikAnalysisManager* analytics() { return TessikAnalysisManager::Instance.get().get(); }
}  // namespace

// Two internet tests pick the path. With GetInternetStatus() true, the request method of the kind
// decides between a new view, the kept one and the default frame. With it false but a network
// reachable, only the painter's default frame is drawn; with neither, nothing happens.
void AdController::ShowBannerAd(BannerAdTypes type) {
  if (AdConstants::GetInternetStatus()) {
    switch (type) {
      case BannerAdTypes::BANNER:
        RequestBannerAd();
        break;
      case BannerAdTypes::ADAPTIVE:
        RequestAdaptiveBannerAd();
        break;
      case BannerAdTypes::NATIVE:
        RequestNativeBannerAd(0, nativebannerPosition);
        break;
    }
    return;
  }
  BannerBgManager* painter = bannerBGScript.get();
  if (!AdConstants::isInternetReachable() || !painter) return;
  switch (type) {
    case BannerAdTypes::BANNER:
      painter->SetDefaultBannerSize();
      break;
    case BannerAdTypes::ADAPTIVE:
      painter->SetDefaultAdaptiveBannerSize();
      break;
    case BannerAdTypes::NATIVE:
      painter->SetDefaultNativeSize();
      break;
  }
}

// Hiding keeps the view, so the next show of this kind reuses it without a new load. The painter
// is optional: without one the view is still hidden and just the frame step is skipped.
void AdController::HideBannerAd(BannerAdTypes type) {
  BannerBgManager* painter = bannerBGScript.get();
  switch (type) {
    case BannerAdTypes::BANNER:
      HideSdkBannerAd();
      if (painter) painter->DestroyBannerBG();
      break;
    case BannerAdTypes::ADAPTIVE:
      HideSdkAdaptiveBannerAd();
      if (painter) painter->DestroyAdaptiveBannerBG();
      break;
    case BannerAdTypes::NATIVE:
      HideSdkNativeAd();
      if (painter) painter->DestroyNativeG();
      break;
  }
}

// In contrast to HideBannerAd the view is given up here, so a later request has to create and load
// a new one.
void AdController::DestroyBannerAd(BannerAdTypes type) {
  BannerBgManager* painter = bannerBGScript.get();
  switch (type) {
    case BannerAdTypes::BANNER:
      DestroySdkBannerAd();
      if (painter) painter->DestroyBannerBG();
      break;
    case BannerAdTypes::ADAPTIVE:
      DestroySdkAdaptiveAd();
      if (painter) painter->DestroyAdaptiveBannerBG();
      break;
    case BannerAdTypes::NATIVE:
      DestroySdkNativeAd();
      if (painter) painter->DestroyNativeG();
      break;
  }
}

// There is no view before the first request or after a failed load; hiding is then a no-op.
void AdController::HideSdkBannerAd() {
  if (bannerView) bannerView->hide();
}
void AdController::HideSdkAdaptiveBannerAd() {
  if (adaptiveBannerView) adaptiveBannerView->hide();
}
void AdController::HideSdkNativeAd() {
  if (nativeBannerView) nativeBannerView->hide();
}

// destroy() comes before the pointer is dropped: the handlers made by sdk() test destroyed(), so a
// callback of this view still queued for the main thread is discarded instead of acting on its
// successor.
void AdController::DestroySdkBannerAd() {
  if (bannerView) bannerView->destroy();
  bannerView = nullptr;
}
void AdController::DestroySdkAdaptiveAd() {
  if (adaptiveBannerView) adaptiveBannerView->destroy();
  adaptiveBannerView = nullptr;
}
void AdController::DestroySdkNativeAd() {
  if (nativeBannerView) nativeBannerView->destroy();
  nativeBannerView = nullptr;
}

void AdController::RequestBannerAd() {
  // While consent is pending nothing is drawn either, not even the default frame.
  if (waitsForConsent("banner")) return;
  BannerBgManager* painter = bannerBGScript.get();
  // A second call during a load ends here too, so a view never gets two loads at once from this
  // method.
  if (ANDROID_Banner.empty() || isBannerAdBeingRequested || !AdConstants::showBannerAd) {
    if (painter) painter->SetDefaultBannerSize();
    return;
  }
  log("------ REQUESTING BANNER AD -------");
  const bool route = AdConstants::isInternetReachable();
  // A kept view is shown again without a load. No loaded callback will follow from this call, so
  // the success notifier is called directly for the listeners.
  if (bannerView) {
    if (route && painter) painter->SetBannerSize(bannerView);
    bannerView->show();
    BannerAdLoadingSuccessful();
    return;
  }
  const ads::AdSize size = HasSmartbanner ? ads::AdSize::smartBanner() : ads::AdSize::banner();
  Banner_adSize = size;
  bannerView = ads::BannerView::create(ANDROID_Banner, size, banner_Position);
  if (route && painter) painter->SetBannerSize(bannerView);
  // Handlers are attached before load(), so an early result is not missed. Passing the view ties
  // each handler to it, and the handler holds it weakly, so the view does not own itself through
  // its own callbacks.
  bannerView->onLoaded.add(sdk("banner loaded", &AdController::Callback_BannerAdLoaded, bannerView));
  bannerView->onFailedToLoad.add(
      sdk("banner failed to load", &AdController::Callback_BannerAdLoadFailed, bannerView));
  bannerView->onOpening.add(sdk("banner opening", &AdController::Callback_BannerAdShowing, bannerView));
  // Read once per view: changing sendAdPaidEvents later has no effect until a new view is created.
  if (sendAdPaidEvents)
    bannerView->onPaid.add(sdk("banner paid", &AdController::Callback_BannerAdPaidEvent, bannerView));
  // Set before load(): if the result arrived inside that call, the callback would lower the flag
  // first and a later assignment would leave it raised.
  isBannerAdBeingRequested = true;
  bannerView->load(CreateAdRequest());
}

// Uses the same ad unit setting as the standard banner, but its own view, flag and switch, so the
// two kinds can be up, loading or switched off independently.
void AdController::RequestAdaptiveBannerAd() {
  if (waitsForConsent("adaptive banner")) return;
  BannerBgManager* painter = bannerBGScript.get();
  const bool route = AdConstants::isInternetReachable();
  if (ANDROID_Banner.empty() || isAdaptiveBannerBeingRequested || !AdConstants::showAdaptiveBannerAd) {
    if (route && painter) painter->SetDefaultAdaptiveBannerSize();
    return;
  }
  log("------ REQUESTING ADAPTIVE BANNER AD -------");
  // As with the standard banner, a view left from an earlier request is reused and success is
  // announced without waiting for a callback.
  if (adaptiveBannerView) {
    adaptiveBannerView->show();
    if (route && painter) painter->SetAdaptivBannerSize(adaptiveBannerView);
    AdaptiveBannerAdLoadingSuccessful();
    return;
  }
  adaptiveBannerView =
      ads::BannerView::create(ANDROID_Banner, ads::AdSize::landscapeAnchoredAdaptive(ads::AdSize::kFullWidth),
                              adaptiveBannerPosition);
  if (route && painter) painter->SetAdaptivBannerSize(adaptiveBannerView);
  adaptiveBannerView->onLoaded.add(
      sdk("adaptive banner loaded", &AdController::Callback_AdaptiveBannerAdLoaded, adaptiveBannerView));
  adaptiveBannerView->onFailedToLoad.add(sdk("adaptive banner failed to load",
                                             &AdController::Callback_AdaptiveBannerAdLoadFailed,
                                             adaptiveBannerView));
  adaptiveBannerView->onOpening.add(
      sdk("adaptive banner opening", &AdController::Callback_AdaptiveBannerAdShowing, adaptiveBannerView));
  if (sendAdPaidEvents)
    adaptiveBannerView->onPaid.add(
        sdk("adaptive banner paid", &AdController::Callback_AdaptiveBannerPaidEvent, adaptiveBannerView));
  isAdaptiveBannerBeingRequested = true;
  adaptiveBannerView->load(CreateAdRequest());
}

// The native kind is an ordinary BannerView of medium-rectangle size with its own ad unit, so it
// is shown, hidden and destroyed like the other two. Its position comes from the
// nativebannerPosition setting.
void AdController::RequestNativeBannerAd(int, BannerPosition) {
  if (waitsForConsent("native banner")) return;
  BannerBgManager* painter = bannerBGScript.get();
  const bool route = AdConstants::isInternetReachable();
  if (ANDROID_NativeBanner.empty() || isNativeBannerAdBeingRequested || !AdConstants::showNativeBannerAd) {
    if (route && painter) painter->SetDefaultNativeSize();
    return;
  }
  log("------ REQUESTING NATIVE BANNER AD -------");
  // NativeBannerShow is called here and in the loaded callback, so listeners get the same event
  // for a reused view and a fresh one.
  if (nativeBannerView) {
    if (route && painter) painter->SetNativeSize(nativeBannerView);
    nativeBannerView->show();
    NativeBannerShow();
    return;
  }
  nativeBannerView =
      ads::BannerView::create(ANDROID_NativeBanner, ads::AdSize::mediumRectangle(), nativebannerPosition);
  if (route && painter) painter->SetNativeSize(nativeBannerView);
  nativeBannerView->onLoaded.add(
      sdk("native banner loaded", &AdController::Callback_NativeBannerAdLoaded, nativeBannerView));
  nativeBannerView->onFailedToLoad.add(sdk(
      "native banner failed to load", &AdController::Callback_NativeBannerAdLoadFailed, nativeBannerView));
  nativeBannerView->onOpening.add(
      sdk("native banner opening", &AdController::Callback_NativeBannerAdShowing, nativeBannerView));
  if (sendAdPaidEvents)
    nativeBannerView->onPaid.add(
        sdk("native banner paid", &AdController::Callback_NativeBannerAdPaidEvent, nativeBannerView));
  // The flag stays up until the loaded, failed or opening callback lowers it; requests in between
  // end at the gate above.
  isNativeBannerAdBeingRequested = true;
  nativeBannerView->load(CreateAdRequest());
}

// ---- SDK callbacks (main thread)

void AdController::Callback_BannerAdLoaded() {
  log("------ BANNER AD LOADED -------");
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("BANNER");
  // Lowered before the notifier, so a listener that asks for the banner again is not turned away
  // as if a load were still running.
  isBannerAdBeingRequested = false;
  BannerAdLoadingSuccessful();
}

// The failed view is destroyed, so the next request builds a new one instead of showing an empty
// view through the reuse branch. Nothing is retried here; another attempt needs another show call.
void AdController::Callback_BannerAdLoadFailed(const ads::AdError&) {
  log("------ LOAD FAILED BANNER AD -------");
  isBannerAdBeingRequested = false;
  DestroySdkBannerAd();
  BannerLoadingFailed();
}

void AdController::Callback_BannerAdShowing() {
  log("------ SHOWING BANNER AD -------");
  isBannerAdBeingRequested = false;
  // Same label as in the loaded callback, so analytics receives "BANNER" for loads and for
  // openings alike.
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("BANNER");
}

void AdController::Callback_BannerAdPaidEvent(const ads::AdValue& value) {
  // Written straight to the log, so this line appears even with showLogs off.
  eng::Log::write("------ PAID EVENT BannerAd -------");
  reportPaid(bannerTypeName(BannerAdTypes::BANNER), bannerView, value);
}

void AdController::Callback_AdaptiveBannerAdLoaded() {
  log("------ ADAPTIVE BANNER AD LOADED -------");
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("ADAPTIVE_BANNER");
  isAdaptiveBannerBeingRequested = false;
  AdaptiveBannerAdLoadingSuccessful();
}

// Both the flag and the view are reset before listeners hear of the failure, so one that requests
// again at once starts a full new load.
void AdController::Callback_AdaptiveBannerAdLoadFailed(const ads::AdError&) {
  log("------ LOAD FAILED ADAPTIVE BANNER AD -------");
  isAdaptiveBannerBeingRequested = false;
  DestroySdkAdaptiveAd();
  AdaptiveBannerLoadingFailed();
}

void AdController::Callback_AdaptiveBannerAdShowing() {
  log("------ SHOWING ADAPTIVE BANNER AD -------");
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("ADAPTIVE_BANNER");
  isAdaptiveBannerBeingRequested = false;
}

void AdController::Callback_AdaptiveBannerPaidEvent(const ads::AdValue& value) {
  eng::Log::write("------ PAID EVENT Adaptive BannerAd -------");
  // The view may be gone by now; reportPaid then sends the value with an empty response.
  reportPaid(bannerTypeName(BannerAdTypes::ADAPTIVE), adaptiveBannerView, value);
}

void AdController::Callback_NativeBannerAdLoaded() {
  log("------ NATIVE BANNER AD LOADED -------");
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("NATIVE_BANNER");
  isNativeBannerAdBeingRequested = false;
  NativeBannerShow();
}

// The reset order differs from the other two kinds, but what matters is the same: view and flag
// are both cleared before the notifier runs.
void AdController::Callback_NativeBannerAdLoadFailed(const ads::AdError&) {
  log("------ LOAD FAILED NATIVE BANNER AD -------");
  DestroySdkNativeAd();
  isNativeBannerAdBeingRequested = false;
  NativeBannerLoadingFailed();
}

void AdController::Callback_NativeBannerAdShowing() {
  log("------ SHOWING NATIVE BANNER AD -------");
  // Only the flag changes here; for this kind analytics is told at load time, not on opening.
  isNativeBannerAdBeingRequested = false;
}

void AdController::Callback_NativeBannerAdPaidEvent(const ads::AdValue& value) {
  reportPaid(bannerTypeName(BannerAdTypes::NATIVE), nativeBannerView, value);
  eng::Log::write("------ PAID EVENT NATIVE BANNER -------");
}

}  // namespace gb
