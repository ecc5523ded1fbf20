// Static and interstitial ads: loads (chained during the first ad flow, deferred behind the
// rewarded group afterwards), the show through the pre-ad counter, the loading-screen path and
// the SDK callbacks.
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/ads/AdController.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "services/ads/InterstitialAd.h"

namespace gb {

namespace ads = services::ads;

namespace {
// Loads and shows the two plain full-screen ads, static and interstitial, which follow the same
// path. A load attaches the callbacks, and its completion either continues the first ad flow or
// releases rewarded loads that were waiting. A show checks readiness and pacing, stores the kind
// in adtypeToShow and opens the counter panel; ShowAdAfterTheCounter must then be called for the
// ad to appear. Closing an ad requests the next one. The BeingRequested flags are shared with the
// rewarded loads, and each group holds back while the other is loading.
TessikAnalysisManager* analytics() { return TessikAnalysisManager::Instance.get().get(); }
}  // namespace

// Starts a static load, or passes the turn on. During the first flow the interstitial comes next,
// so a static ad that cannot be requested must still call it or the chain would stop here.
void AdController::RequestAndLoadStaticlAd() {
  if (ANDROID_Static.empty() || !AdConstants::GetInternetStatus() || !AdConstants::showStaticAd) {
    isStaticAdBeingRequested = false;
    if (!isFirstAdsFlowdone) RequestAndLoadInterstitialAd();
    return;
  }
  // A load in flight is left alone; going on would destroy the ad that is still loading.
  if (isStaticAdBeingRequested) return;
  if (isFirstAdsFlowdone) {
    // After the first flow the static and interstitial loads wait for the rewarded group. The type
    // is queued at most once and is picked up when that group finishes.
    if (isRewardedAdBeingRequested || isRewardedInterstitialAdBeingRequested) {
      if (!deferred(AdType::STATIC)) methodstobeloaded.push_back(AdType::STATIC);
      return;
    }
    // The request goes out now, so a queued entry for it must go, or the same ad would be loaded
    // again later.
    std::erase(methodstobeloaded, AdType::STATIC);
  }
  log("------ REQUESTING STATIC AD -------");
  DestroyStaticAd();
  staticAd = ads::InterstitialAd::create(ANDROID_Static);
  // The handlers are attached before load(), so no result can arrive unheard.
  staticAd->onLoaded.add(sdk("static loaded", &AdController::Callback_StaticAdLoaded, staticAd));
  staticAd->onFailedToLoad.add(
      sdk("static failed to load", &AdController::Callback_StaticAdLoadFailed, staticAd));
  staticAd->onOpening.add(sdk("static opening", &AdController::Callback_StaticAdShowing, staticAd));
  staticAd->onFailedToShow.add(
      sdk("static failed to show", &AdController::Callback_StaticAdShowingFailed, staticAd));
  staticAd->onClosed.add(sdk("static closed", &AdController::Callback_StaticAdClosed, staticAd));
  if (sendAdPaidEvents)
    staticAd->onPaid.add(sdk("static paid", &AdController::Callback_StaticAdPaidEvent, staticAd));
  // Set ahead of load(): a completion arriving during the call clears the flag, and setting it
  // afterwards would leave it stuck on.
  isStaticAdBeingRequested = true;
  staticAd->load(CreateAdRequest());
}

// Same steps as the static load, except that a failed precondition simply returns: the
// interstitial has no follower to start in the first flow.
void AdController::RequestAndLoadInterstitialAd() {
  if (ANDROID_Interstitial.empty() || !AdConstants::GetInternetStatus() || isInterstitialAdBeingRequested ||
      !AdConstants::showInterstitialAd)
    return;
  if (isFirstAdsFlowdone) {
    if (isRewardedAdBeingRequested || isRewardedInterstitialAdBeingRequested) {
      if (!deferred(AdType::INTERSTITIAL)) methodstobeloaded.push_back(AdType::INTERSTITIAL);
      return;
    }
    std::erase(methodstobeloaded, AdType::INTERSTITIAL);
  }
  log("------ REQUESTING INTERSITIAL AD -------");
  DestroyInterstitialAd();
  interstitialAd = ads::InterstitialAd::create(ANDROID_Interstitial);
  interstitialAd->onLoaded.add(
      sdk("interstitial loaded", &AdController::Callback_InterstitialAdLoaded, interstitialAd));
  interstitialAd->onFailedToLoad.add(
      sdk("interstitial failed to load", &AdController::Callback_InterstitialAdLoadFailed, interstitialAd));
  interstitialAd->onOpening.add(
      sdk("interstitial opening", &AdController::Callback_InterstitialAdShowing, interstitialAd));
  interstitialAd->onFailedToShow.add(sdk(
      "interstitial failed to show", &AdController::Callback_InterstitialAdShowingFailed, interstitialAd));
  interstitialAd->onClosed.add(
      sdk("interstitial closed", &AdController::Callback_InterstitialAdClosed, interstitialAd));
  if (sendAdPaidEvents)
    interstitialAd->onPaid.add(
        sdk("interstitial paid", &AdController::Callback_InterstitialAdPaidEvent, interstitialAd));
  isInterstitialAdBeingRequested = true;
  interstitialAd->load(CreateAdRequest());
}

// Shows nothing by itself: a ready ad that pacing allows opens the counter, and the ad follows
// when the counter ends. Otherwise a cross promotion is tried in its place.
void AdController::ShowStaticAd(bool) {
  // Remembered so that OnAdLoadingComplete can repeat the request for the same kind.
  cur_AdType = AdType::STATIC;
  if (staticAd && staticAd->isLoaded() && pacedOut("STATIC")) {
    ShowCrossPromo(false);  // as when it is not ready; the loaded ad is kept
    return;
  }
  if (staticAd && staticAd->isLoaded()) {
    adtypeToShow = "Static";
    EnableCounterBeforeAd();
    return;
  }
  log("------ STATIC AD IS NOT READY YET -------");
  ShowCrossPromo(false);
  // Too late for this show; the load prepares an ad for the next one.
  RequestAndLoadStaticlAd();
}

void AdController::ShowInterstitialAd(bool) {
  cur_AdType = AdType::INTERSTITIAL;
  if (interstitialAd && interstitialAd->isLoaded() && pacedOut("INTERSTITIAL")) {
    ShowCrossPromo(false);  // as when it is not ready; the loaded ad is kept
    return;
  }
  if (interstitialAd && interstitialAd->isLoaded()) {
    // This exact spelling is a token that ShowAdAfterTheCounter compares against, so both places
    // must change together.
    adtypeToShow = "Interstial";
    EnableCounterBeforeAd();
    return;
  }
  ShowCrossPromo(false);
  RequestAndLoadInterstitialAd();
  log("------ INTERSTITIAL AD IS NOT READY YET -------");
}

void AdController::EnableCounterBeforeAd() {
  if (eng::SceneObject* panel = AdsCounterPanel.get())
    panel->setActive(true);
  else
    eng::Log::write("------ No AdsCounterPanel: the ad waits for a counter that is not there ------");
}

// Second half of a show, for the end of the counter. It goes by the token left by the last
// ShowStaticAd or ShowInterstitialAd that found a usable ad; with another value it does nothing.
void AdController::ShowAdAfterTheCounter() {
  if (adtypeToShow.get() == "Interstial")
    ShowInterstitialAfterCounter();
  else if (adtypeToShow.get() == "Static")
    ShowStaticAdAfterCounter();
}

void AdController::ShowInterstitialAfterCounter() {
  isInterstitialAdBeingRequested = false;
  // Marks the full-screen period before the ad opens; the close callback ends it with
  // fullScreenAdClosed().
  AdConstants::fullScreenAdShown();
  if (interstitialAd) interstitialAd->show();
}

void AdController::ShowStaticAdAfterCounter() {
  isStaticAdBeingRequested = false;
  AdConstants::fullScreenAdShown();
  if (staticAd) staticAd->show();
}

// Destroys the ad and drops the pointer, so the readiness checks see no ad. Calling it with no ad
// is harmless.
void AdController::DestroyStaticAd() {
  if (staticAd) staticAd->destroy();
  staticAd = nullptr;
}

void AdController::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->destroy();
  interstitialAd = nullptr;
}

void AdController::ShowAdsLoadingUI() {
  if (eng::Prefab screen = eng::Resources::loadPrefab("AdsLoadingUI"))
    eng::instantiate(screen, &gameObject());
  else
    eng::Log::write("------ Resource AdsLoadingUI not found ------");
}

// Runs the show again for the kind last asked for, with the readiness and pacing checks repeated.
// Kinds other than these two are ignored.
void AdController::OnAdLoadingComplete() {
  if (cur_AdType == AdType::INTERSTITIAL) {
    log("------ Loading Complete For INTERSTITIAL AD -------");
    ShowInterstitialAd(false);
  } else if (cur_AdType == AdType::STATIC) {
    log("------ Loading Complete For STATIC AD -------");
    ShowStaticAd(false);
  }
}

// ---- SDK callbacks (main thread)

void AdController::Callback_StaticAdLoaded() {
  eng::Log::write("------ STATIC AD LOADED -------");
  isStaticAdLoaded = true;
  // Cleared before afterStaticLoad(), because the rewarded loads released there would queue
  // themselves again while the flag is set.
  isStaticAdBeingRequested = false;
  StaticAdLoaded();
  afterStaticLoad();
}

void AdController::Callback_StaticAdLoadFailed(const ads::AdError&) {
  eng::Log::write("(------  LOAD FAILED STATIC AD ------");
  DestroyStaticAd();
  // Set on failure as well, so the flag means that a load attempt has ended. Whether an ad can be
  // shown is asked of the ad itself through isLoaded().
  isStaticAdLoaded = true;
  isStaticAdBeingRequested = false;
  StaticAdLoadFailed();
  afterStaticLoad();
}

// Common end of a static load, successful or not. In the first flow it moves on to the
// interstitial; later it lets the waiting rewarded loads go.
void AdController::afterStaticLoad() {
  if (!isFirstAdsFlowdone) {
    RequestAndLoadInterstitialAd();
    return;
  }
  // The other half of this group is still loading, and its own completion will release the queue.
  if (isInterstitialAdBeingRequested) return;
  releaseDeferred(AdType::REWARDED, AdType::REWARDED_INTERSTITIAL);
}

void AdController::Callback_StaticAdShowing() {
  eng::Log::write("(------ SHOWING STATIC AD ------");
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("STATIC");
  // Pacing counts from the moment the ad opens, on the same clock that pacedOut() passes in, so an
  // ad that fails to show does not use up the limits.
  pacing.fullScreenShown(eng::Time::realtimeSinceStartup());
  isStaticAdBeingRequested = false;
  StaticAdShowing();
}

void AdController::Callback_StaticAdShowingFailed(const ads::AdError&) {
  eng::Log::write("(------ SHOWING FAILED STATIC AD ------");
  isStaticAdBeingRequested = false;
  StaticAdShowingFailed();
}

void AdController::Callback_StaticAdClosed() {
  eng::Log::write("(------ CLOSED STATIC AD ------");
  isStaticAdBeingRequested = false;
  AdConstants::fullScreenAdClosed();
  // The shown ad is spent, so the next load starts as soon as it closes.
  RequestAndLoadStaticlAd();
  StaticAdClosed();
}

void AdController::Callback_StaticAdPaidEvent(const ads::AdValue& value) {
  eng::Log::write("(------ PAID EVENT STATIC AD ------");
  reportPaid(adTypeName(AdType::STATIC), staticAd, value);
}

void AdController::Callback_InterstitialAdLoaded() {
  eng::Log::write("(------ INTERSTITIAL AD LOADED ------");
  isInterstitialLoaded = true;
  isInterstitialAdBeingRequested = false;
  VideoAdLoaded();
  afterInterstitialLoad();
}

void AdController::Callback_InterstitialAdLoadFailed(const ads::AdError&) {
  eng::Log::write("(------ LOAD FAILED INTERSTITIAL AD ------");
  DestroyInterstitialAd();
  // As with the static ad, this marks the end of an attempt and not a usable ad.
  isInterstitialLoaded = true;
  isInterstitialAdBeingRequested = false;
  VideoAdLoadFailed();
  afterInterstitialLoad();
}

// In the first flow the interstitial's completion starts nothing further. Afterwards it releases
// the rewarded loads, unless a static load is still running and will do so itself.
void AdController::afterInterstitialLoad() {
  if (!isFirstAdsFlowdone || isStaticAdBeingRequested) return;
  releaseDeferred(AdType::REWARDED, AdType::REWARDED_INTERSTITIAL);
}

void AdController::Callback_InterstitialAdShowing() {
  eng::Log::write("(------ SHOWING INTERSTITIAL AD ------");
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("INTERSTITIAL");
  pacing.fullScreenShown(eng::Time::realtimeSinceStartup());
  isInterstitialAdBeingRequested = false;
  VideoAdShowing();
}

void AdController::Callback_InterstitialAdShowingFailed(const ads::AdError&) {
  eng::Log::write("(------ SHOWING FAILED INTERSTITIAL AD ------");
  isInterstitialAdBeingRequested = false;
  VideoAdShowingFailed();
}

void AdController::Callback_InterstitialAdClosed() {
  eng::Log::write("(------ CLOSED INTERSTITIAL AD ------");
  isInterstitialAdBeingRequested = false;
  AdConstants::fullScreenAdClosed();
  // Handlers hear of the close before the reload begins, the reverse of the order used for the
  // static ad.
  VideoAdClosed();
  RequestAndLoadInterstitialAd();
}

void AdController::Callback_InterstitialAdPaidEvent(const ads::AdValue& value) {
  eng::Log::write("(------ PAID EVENT INTERSTITIAL AD ------");
  reportPaid(adTypeName(AdType::INTERSTITIAL), interstitialAd, value);
}

}  // namespace gb
