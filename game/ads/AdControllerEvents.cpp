// The ad manager's notifiers (each raises its static event; nothing happens without handlers),
// the rate-prompt entry point and the state-driven dispatch.
#include "game/ads/AdController.h"
#include "game/ads/BannerBgManager.h"

namespace gb {

// Turns outcomes in the ad code into events that other code can handle, and turns the game's state
// into an ad request. The load, show, close and reward results of the full-screen ads reach the
// notifiers from this controller's own callbacks and reward flow, and a notifier does no more than
// raise its event. ChangeState works the other way: it reads AdConstants::currentState and picks
// the kind for ShowAd, so the state must be set before the call. The rate prompt takes down the
// native banner before its event goes out.
void AdController::PromptRateMenu(bool) {
  if (!AdConstants::shouldDisplayRateMenu()) return;
  DestroyBannerAd(BannerAdTypes::NATIVE);
  reviewDialogMethod->raise();
}

void AdController::LoadNextSceneMethod() { loadNextScene->raise(); }
void AdController::RewardedInterstitialAdLoaded() { rewardedInterstitialAdLoadMethod->raise(); }
void AdController::RewardedInterstitialAdLoadFailed() { rewardedInterstitialAdLoadFailedMethod->raise(); }
void AdController::RewardedInterstitialAdShowing() { rewardedInterstitialAdShowingMethod->raise(); }
void AdController::RewardedInterstitialAdShowingFailed() {
  rewardedInterstitialAdShowingFailedMethod->raise();
}
void AdController::GaveReward() { gaveRewardMethod->raise(); }
void AdController::RewardedAdLoaded() { rewardedAdLoadMethod->raise(); }
void AdController::RewardedAdLoadFailed() { rewardedAdLoadFailedMethod->raise(); }
void AdController::RewardedAdShowing() { rewardedAdShowingMethod->raise(); }
void AdController::RewardedAdShowingFailed() { rewardedAdShowingFailedMethod->raise(); }
void AdController::NoReward() { noRewardedVideoMethod->raise(); }
void AdController::CancelRewardedAd() { cancelRewardedAdMethod->raise(); }
void AdController::BannerLoadingFailed() { bannerLoadingFailedMethod->raise(); }
void AdController::BannerAdLoadingSuccessful() { bannerLoadingSuccessfulMethod->raise(); }
void AdController::AdaptiveBannerLoadingFailed() { adaptiveBannerLoadingFailedMethod->raise(); }
void AdController::AdaptiveBannerAdLoadingSuccessful() { adaptiveBannerLoadingSuccessfulMethod->raise(); }
void AdController::NativeBannerLoadingFailed() { nativeBannerLoadingFailedMethod->raise(); }
void AdController::NativeBannerShow() { nativeBannerShowMethod->raise(); }
void AdController::StaticAdLoaded() { staticAdLoadMethod->raise(); }
void AdController::StaticAdLoadFailed() { staticAdLoadFailedMethod->raise(); }
void AdController::StaticAdShowing() { staticAdShowingMethod->raise(); }
void AdController::StaticAdShowingFailed() { staticAdShowingFailedMethod->raise(); }
void AdController::StaticAdClosed() { staticAdClosedMethod->raise(); }
// The VideoAd notifiers carry the outcomes of the interstitial ad; the StaticAd ones above carry
// those of the static ad.
void AdController::VideoAdLoaded() { videoAdLoadMethod->raise(); }
void AdController::VideoAdLoadFailed() { videoAdLoadFailedMethod->raise(); }
void AdController::VideoAdShowing() { videoAdShowingMethod->raise(); }
void AdController::VideoAdShowingFailed() { videoAdShowingFailedMethod->raise(); }
void AdController::VideoAdClosed() { videoAdClosedMethod->raise(); }
void AdController::DestroyAdsLoadingUI() { adsLoadingUIMethod->raise(); }
// Hands the fetched key and value map to the handlers. FetchKeysFromRemoteConfig calls it once the
// map is filled, but before it picks jsonDefaultValue.
void AdController::RemoteConfigSuccess() { onRemoteConfigSuccess->raise(fetchValue); }

void AdController::ChangeState() {
  using S = AdConstants::States;
  switch (AdConstants::currentState.get()) {
    case S::OnGameOver:
      ShowAd(AdType::INTERSTITIAL);
      break;
    case S::OnPlaying:
    case S::OnMainMenu:
    case S::OnHalfSummaryMenu:
      ShowAd(AdType::STATIC);
      break;
    case S::OnBecomeActive:
      if (showAdsOnBecomeActive) ShowAd(AdType::STATIC);
      break;
    case S::OnPause:
      // Pauses alternate between the two kinds: an even count asks for an interstitial and an odd
      // one for a static ad, so counts 0, 1, 2 give INTERSTITIAL, STATIC, INTERSTITIAL.
      ShowAd(staticAdCount % 2 != 1 ? AdType::INTERSTITIAL : AdType::STATIC);
      // The count moves on after the request whether or not an ad came up, so a pause without an
      // ad still uses its turn.
      ++staticAdCount;
      break;
    case S::OnMoreGames:
    case S::Default:
      break;
    case S::OnRewarded:
      ShowAd(AdType::REWARDED);
      break;
    case S::OnRewardedInterstitial:
      ShowAd(AdType::REWARDED_INTERSTITIAL);
      break;
  }
}

}  // namespace gb
