#pragma once
// AdConstants: the ad state every ad component shares — which ad kinds this device may request
// and show, whether the internet is known to work, where the last rewarded ad stands. Plain
// per-run statics (a simulated app restart puts each back to its initial value), read and written
// on the main thread only: the ad manager hands every SDK callback to the main thread before it
// touches them.
#include <string>

#include "engine/core/RunStatic.h"

namespace gb {

class AdConstants {
 public:
  // The game state for the ad manager's state-driven dispatch (AdController::ChangeState).
  enum class States {
    OnGameOver = 0,
    OnPlaying = 1,
    OnBecomeActive = 2,
    OnPause = 3,
    OnMainMenu = 4,
    OnMoreGames = 5,
    OnHalfSummaryMenu = 6,
    Default = 7,
    OnRewarded = 8,
    OnRewardedInterstitial = 9,
  };
  // Which rewarded kind was put on screen last.
  enum class RewardedAdsShowState { None = 0, Rewarded = 1, RewardedInterstitial = 2 };

  // ---- internet (written by the internet checker)
  static inline eng::RunStatic<bool> isInternetAvaialble{false};
  static inline eng::RunStatic<bool> isInternetBeingChecked{false};

  // ---- the device profile's verdict (written by DeviceSettingsManager)
  static inline eng::RunStatic<bool> isLowEndDevice{false};
  static inline eng::RunStatic<bool> limitAds{false};
  static inline eng::RunStatic<bool> showBannerAd{true};
  static inline eng::RunStatic<bool> showAdaptiveBannerAd{true};
  static inline eng::RunStatic<bool> showNativeBannerAd{true};
  static inline eng::RunStatic<bool> showStaticAd{true};
  static inline eng::RunStatic<bool> showInterstitialAd{true};
  static inline eng::RunStatic<bool> showRewardedAd{true};
  static inline eng::RunStatic<bool> showRewardedInterstitialAd{true};
  static inline eng::RunStatic<bool> showAppOpenAd{true};

  // ---- the rewarded flow
  // The SDK reported the reward earned for the rewarded ad now (or last) on screen.
  static inline eng::RunStatic<bool> sawRewarded{false};
  // Set together with sawRewarded.
  static inline eng::RunStatic<bool> sawCompleteRewardedAd{false};
  // A closed rewarded ad awaits its reward decision.
  static inline eng::RunStatic<bool> isRewardedAdClosed{false};
  static inline eng::RunStatic<RewardedAdsShowState> previousRewardedAdShown{RewardedAdsShowState::None};

  // A full-screen ad was put on screen or closed since the last app-open decision (a one-shot
  // skip of the next app-open ad).
  static inline eng::RunStatic<bool> IsAdWasShowing{false};
  // The full-screen ad put on screen last has not used its skip yet, so its closed callback sets
  // IsAdWasShowing again. A showing skips exactly one app-open decision, whether its focus return
  // or its closed callback reaches the game first.
  static inline eng::RunStatic<bool> closeArmsAppOpenSkip{false};
  static inline eng::RunStatic<States> currentState{States::OnGameOver};

  // A static, interstitial or rewarded kind was put on screen: IsAdWasShowing is set and its
  // close may set it again until an app-open decision has used the skip.
  static void fullScreenAdShown();
  // Its closed callback: sets IsAdWasShowing unless an app-open decision already used the skip.
  static void fullScreenAdClosed();
  // An app-open decision that did not show: clears IsAdWasShowing (the skip is used).
  static void appOpenDecisionMade();

  // isInternetAvaialble and isInternetReachable.
  static bool GetInternetStatus();
  // The device reports a network route (carrier data or local network).
  static bool isInternetReachable();
  // Stored "RATE_KEY" (default 1) is 1: the user has not rated the game yet.
  static bool shouldDisplayRateMenu();
  // Stores "RATE_KEY" = 0 at once; then, when the ad manager exists, destroys its standard banner
  // view and clears that banner's frame.
  static void userHasRatedApp();
  // "<color=" + color + ">" + ("<b>") + text + ("</b>") + "</color>".
  static std::string Colorize(const std::string& text, const std::string& color, bool bold);
  // The collector in its enabled mode, then a full collection.
  static void EnableGC();

  static const char* stateName(States state);
  static const char* showStateName(RewardedAdsShowState state);
};

}  // namespace gb
