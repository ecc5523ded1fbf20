// App-open ads: the gated and ungated loads, the show on return to the app and at first start,
// and the callbacks of a shown ad.
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/ads/AdController.h"
#include "game/ads/BannerBgManager.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "services/ads/AppOpenAd.h"
#include "services/ads/BannerView.h"

namespace gb {

namespace ads = services::ads;

// The gated load. presentOpenAd raises isOpenAdBeingRequested and the close and failure callbacks
// lower it, so the first gate stands for an ad being presented, not for a load.
void AdController::RequestAndLoadOpenAd() {
  if (isOpenAdBeingRequested || !AdConstants::GetInternetStatus() || ANDROID_OPEN_ADS.empty() ||
      !AdConstants::showAppOpenAd)
    return;
  RequestAppOpenAtStartOfGame();
}

// The ungated load: only a pending consent answer stops it, and openAdAfterConsent_ then records
// that the load is still owed.
void AdController::RequestAppOpenAtStartOfGame() {
  if (waitsForConsent("app-open")) {
    openAdAfterConsent_ = true;
    return;
  }
  log("---------- REQUESTING OPEN ADS ----------");
  // The old ad goes first, so openAd stays null until LoadOpenAdCallBack stores a new one; after a
  // failed load there is none to show.
  if (openAd) {
    openAd->destroy();
    openAd = nullptr;
  }
  ads::AppOpenAd::load(ANDROID_OPEN_ADS, eng::Screen::orientation(), CreateAdRequest(),
                       sdk("app-open load completed", &AdController::LoadOpenAdCallBack));
}

void AdController::hideStandardAndNativeForAppOpen() {
  HideSdkBannerAd();
  HideSdkNativeAd();
  if (BannerBgManager* painter = bannerBGScript.get()) {
    painter->DestroyBannerBG();
    painter->DestroyNativeG();
  }
}

void AdController::ShowAdIfAvailable() {
  if (presentOpenAd(/*hideBanners=*/true)) return;
  AdConstants::appOpenDecisionMade();
  // An ad that was only held back, by pacing for example, is kept for a later try; an expired one
  // was cleared by presentOpenAd and is replaced here.
  if (!openAd) RequestAndLoadOpenAd();
}

// Unlike ShowAdIfAvailable, this leaves the banners up and loads a missing ad without the gates of
// RequestAndLoadOpenAd.
void AdController::ShowAppOpenAdAtFirstTimeIfAvailable() {
  if (presentOpenAd(/*hideBanners=*/false)) return;
  AdConstants::appOpenDecisionMade();
  if (!openAd) RequestAppOpenAtStartOfGame();
}

bool AdController::presentOpenAd(bool hideBanners) {
  if (!openAd || AdConstants::IsAdWasShowing || isOpenAdBeingRequested) return false;
  // The limit is 14400 s and the test is strict: an ad loaded at 100 s can still be shown at 14500
  // s and is dropped after that.
  if (eng::Time::realtimeSinceStartup() - openAdLoadTime > kOpenAdLifetimeSeconds) {
    // The callers load a new one once they find no ad.
    eng::Log::write("------ OPEN AD EXPIRED: loaded more than 4 hours ago, loading a new one -------");
    openAd->destroy();
    openAd = nullptr;
    return false;
  }
  if (pacedOut("OPEN")) return false;
  // Raised before show(): set afterwards, it would overwrite the reset made by a failure callback
  // that ran inside show().
  isOpenAdBeingRequested = true;
  // An ad kept after a refused reload is shown again; its callbacks are subscribed once.
  if (openAdSubscribed_.lock() != openAd) {
    // Held weakly, so this mark does not keep a replaced ad alive.
    openAdSubscribed_ = openAd;
    openAd->onDismissed.add(sdk("app-open dismissed", &AdController::Callback_OpenAdClosed, openAd));
    openAd->onFailedToPresent.add(
        sdk("app-open failed to present", &AdController::Callback_OpenAdShowingFailed, openAd));
    openAd->onPresented.add(sdk("app-open presented", &AdController::Callback_OpenAdAdShowing, openAd));
    if (sendAdPaidEvents)
      openAd->onPaid.add(sdk("app-open paid", &AdController::CallBack_OpenAdPaidEvent, openAd));
  }
  if (hideBanners) hideStandardAndNativeForAppOpen();
  openAd->show();
  return true;
}

void AdController::LoadOpenAdCallBack(std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::AdError> error) {
  if (error || !ad) {
    Callback_OpenAdLoadFailed();
    return;
  }
  openAd = std::move(ad);
  openAdLoadTime = eng::Time::realtimeSinceStartup();
  Callback_OpenAdLoaded();
}

void AdController::Callback_OpenAdLoaded() { log("------ OPEN AD LOADED -------"); }
void AdController::Callback_OpenAdLoadFailed() { log("------ LOAD FAILED OPEN AD -------"); }

void AdController::Callback_OpenAdAdShowing() {
  log("------ SHOWING OPEN AD -------");
  if (TessikAnalysisManager* a = TessikAnalysisManager::Instance.get().get()) a->AdAnalysis("OPEN AD");
  // Counted when the SDK reports the ad on screen, so a failed presentation does not use up the
  // pacing limits.
  pacing.fullScreenShown(eng::Time::realtimeSinceStartup());
}

void AdController::Callback_OpenAdShowingFailed(const ads::AdError&) {
  log("------ SHOWING FAILED OPEN AD -------");
  // Lowered before the reload, whose first gate would otherwise refuse it.
  isOpenAdBeingRequested = false;
  RequestAndLoadOpenAd();
}

void AdController::Callback_OpenAdClosed() {
  log("------ CLOSED OPEN AD -------");
  isOpenAdBeingRequested = false;
  AdConstants::IsAdWasShowing = false;
  RequestAndLoadOpenAd();
}

void AdController::CallBack_OpenAdPaidEvent(const ads::AdValue& value) {
  eng::Log::write("------ PAID EVENT OPEN AD -------");
  reportPaid(adTypeName(AdType::OPEN_AD), openAd, value);
}

}  // namespace gb
