/*
 * Answers the ad code's questions about connectivity and rating, and keeps the one-shot skip of
 * the next app-open ad. The internet answer joins the checker's last verdict with a fresh
 * reachability query, so a lost route counts at once. The skip runs on two flags: showing a
 * full-screen ad sets both, its close uses up one, and an app-open decision clears both.
 */
#include "game/ads/AdConstants.h"

#include "engine/core/Resources.h"
#include "engine/platform/Web.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdController.h"
#include "game/ads/BannerBgManager.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {

bool AdConstants::GetInternetStatus() { return isInternetAvaialble && isInternetReachable(); }

bool AdConstants::isInternetReachable() {
  return eng::Web::reachability() != eng::NetworkReachability::NotReachable;
}

bool AdConstants::shouldDisplayRateMenu() { return keys::RATE_KEY.get() == 1; }

void AdConstants::userHasRatedApp() {
  keys::RATE_KEY.set(0);
  eng::Prefs::save();
  // The stored answer is saved before the banner goes, so it holds even when no ad manager exists.
  if (AdController* ads = AdController::instance.get().get()) {
    ads->DestroySdkBannerAd();
    if (ads->bannerBGScript) ads->bannerBGScript->DestroyBannerBG();
  }
}

std::string AdConstants::Colorize(const std::string& text, const std::string& color, bool bold) {
  std::string out = "<color=" + color + ">";
  if (bold) out += "<b>";
  out += text;
  if (bold) out += "</b>";
  return out + "</color>";
}

void AdConstants::EnableGC() { eng::Resources::collectGarbage(); }

void AdConstants::fullScreenAdShown() {
  IsAdWasShowing = true;
  closeArmsAppOpenSkip = true;
}

void AdConstants::fullScreenAdClosed() {
  // Shown, decision, closed: the decision cleared both flags, so the late close changes nothing.
  // Shown, closed, decision: the close sets IsAdWasShowing and the decision then clears it.
  if (!closeArmsAppOpenSkip) return;
  closeArmsAppOpenSkip = false;
  IsAdWasShowing = true;
}

void AdConstants::appOpenDecisionMade() {
  IsAdWasShowing = false;
  closeArmsAppOpenSkip = false;
}

const char* AdConstants::stateName(States state) {
  switch (state) {
    case States::OnGameOver:
      return "OnGameOver";
    case States::OnPlaying:
      return "OnPlaying";
    case States::OnBecomeActive:
      return "OnBecomeActive";
    case States::OnPause:
      return "OnPause";
    case States::OnMainMenu:
      return "OnMainMenu";
    case States::OnMoreGames:
      return "OnMoreGames";
    case States::OnHalfSummaryMenu:
      return "OnHalfSummaryMenu";
    case States::Default:
      return "Default";
    case States::OnRewarded:
      return "OnRewarded";
    case States::OnRewardedInterstitial:
      return "OnRewardedInterstitial";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "";
}

const char* AdConstants::showStateName(RewardedAdsShowState state) {
  switch (state) {
    case RewardedAdsShowState::None:
      return "None";
    case RewardedAdsShowState::Rewarded:
      return "Rewarded";
    case RewardedAdsShowState::RewardedInterstitial:
      return "RewardedInterstitial";
  }
  return "";
}

}  // namespace gb
