#pragma once
// AdController: the game's single ad manager. One component on an object of the boot scene, kept
// alive across scene loads and reached through the static `instance` (callers test it for none
// first). It owns the ads SDK: at its first frame it probes the internet, fetches remote
// configuration when asked to, applies the device profile, initializes the SDK and preloads the
// full-screen ads; then every ad point of the game calls ShowAd with the wanted kind.
//
// Threads. Everything here runs on the main thread. The SDK may deliver its callbacks on its own
// worker thread; each callback subscribed here is handed to the main thread (through the
// main-thread dispatcher) before it reads or writes any state, and the two rewarded "closed"
// callbacks always queue their reward decision on the dispatcher. Subscribing to the static
// events is safe from any thread; their notifiers run on the main thread.
//
// The implementation is split by ad kind: AdController.cpp (creation, start-up, ShowAd, focus,
// low memory), AdControllerEvents.cpp (notifiers, ChangeState), AdControllerRemoteConfig.cpp,
// AdControllerBanners.cpp, AdControllerAppOpen.cpp, AdControllerInterstitial.cpp and
// AdControllerRewarded.cpp.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Sequence.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdEventList.h"
#include "game/ads/AdPacing.h"
#include "game/ads/TessikInternetAvailability.h"
#include "services/ads/AdTypes.h"

namespace eng {
class SceneObject;
class UiText;
}  // namespace eng

namespace services::ads {
class BannerView;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
class AppOpenAd;
}  // namespace services::ads

namespace services::remote_config {
template <class T>
class Task;
}

namespace gb {

class TessikAnalysisManager;
class CrossPromoManager;
class BannerBgManager;
class DeviceSettingsManager;
class InappReviewManager;

class AdController : public eng::Component {
 public:
  enum class AdType { STATIC = 0, INTERSTITIAL = 1, REWARDED = 2, REWARDED_INTERSTITIAL = 3, OPEN_AD = 4 };
  enum class BannerAdTypes { BANNER = 0, ADAPTIVE = 1, NATIVE = 2 };
  // Where a finished rewarded ad may also be turned into a reward (the close callbacks always
  // start the decision themselves).
  enum class RewardsMethod { EachFrame = 0, OnFocusRegained = 1, OnGaveReward = 2 };
  // The device-setting label reported to analytics 10 s after ads start.
  enum class DeviceSetting {
    NONE = 0,
    Device_8_1 = 1,
    Device_8_1_LoWMemory = 2,
    LowMemory = 3,
    LowGraphicMemory = 4,
    LowBattery = 5,
    TrimMemory = 6,
  };
  using BannerPosition = services::ads::AdPosition;

  // The registered manager; none before the first one wakes and once it is destroyed.
  static inline eng::RunStatic<eng::Ref<AdController>> instance;

  // ---- the 32 events (see AdEventList.h), in declaration order
  template <class... A>
  using Event = eng::RunStaticObject<AdEventList<A...>>;
  static inline Event<> reviewDialogMethod;
  static inline Event<> loadNextScene;
  static inline Event<> rewardedInterstitialAdLoadMethod;
  static inline Event<> rewardedInterstitialAdLoadFailedMethod;
  static inline Event<> rewardedInterstitialAdShowingMethod;
  static inline Event<> rewardedInterstitialAdShowingFailedMethod;
  static inline Event<> gaveRewardMethod;
  static inline Event<> rewardedAdLoadMethod;
  static inline Event<> rewardedAdLoadFailedMethod;
  static inline Event<> rewardedAdShowingMethod;
  static inline Event<> rewardedAdShowingFailedMethod;
  static inline Event<> noRewardedVideoMethod;
  static inline Event<> cancelRewardedAdMethod;
  static inline Event<> crossPromotiongMethod;  // never raised
  static inline Event<> bannerLoadingFailedMethod;
  static inline Event<> bannerLoadingSuccessfulMethod;
  static inline Event<> adaptiveBannerLoadingFailedMethod;
  static inline Event<> adaptiveBannerLoadingSuccessfulMethod;
  static inline Event<> nativeBannerLoadingFailedMethod;
  static inline Event<> nativeBannerShowMethod;
  static inline Event<> staticAdLoadMethod;
  static inline Event<> staticAdLoadFailedMethod;
  static inline Event<> staticAdShowingMethod;
  static inline Event<> staticAdShowingFailedMethod;
  static inline Event<> staticAdClosedMethod;
  static inline Event<> videoAdLoadMethod;
  static inline Event<> videoAdLoadFailedMethod;
  static inline Event<> videoAdShowingMethod;
  static inline Event<> videoAdShowingFailedMethod;
  static inline Event<> videoAdClosedMethod;
  static inline Event<> adsLoadingUIMethod;
  static inline Event<const std::map<std::string, std::string>&> onRemoteConfigSuccess;

  // The counter panels' target when they call back: "Static" or "Interstial".
  static inline eng::RunStatic<std::string> adtypeToShow{std::string("Interstial")};

  // ---- settings (filled by content)
  std::string ANDROID_AppID, ANDROID_Banner, ANDROID_NativeBanner, ANDROID_Static, ANDROID_Interstitial,
      ANDROID_Rewarded, ANDROID_Rewarded_Interstitial, ANDROID_OPEN_ADS;
  std::string IOS_AppID, IOS_Banner, IOS_NativeBanner, IOS_Static, IOS_Interstitial, IOS_Rewarded,
      IOS_Rewarded_Interstitial, IOS_OPEN_ADS;
  std::string android_TestingDeviceId;
  bool showLogs = true;
  bool sendAdPaidEvents = false;
  bool showAdsOnBecomeActive = true;
  bool Active_DontdestroyOnLoad = true;
  float delayForGaveReward = 0.25f;
  float delayForNoReward = 0.25f;
  RewardsMethod rewardMethod = RewardsMethod::EachFrame;
  BannerPosition banner_Position = BannerPosition::Bottom;
  bool HasSmartbanner = false;
  BannerPosition adaptiveBannerPosition = BannerPosition::Bottom;
  BannerPosition nativebannerPosition = BannerPosition::BottomLeft;
  bool showBannerBackground = false;
  bool showCrossPromotions = false;
  bool useRemoteConfig = false;
  std::string remoteConfigJsonVariablsName;
  std::string jsonDefaultValue;
  DeviceSetting deviceSettingMode = DeviceSetting::NONE;
  // Dialogs: the counter panels and the confirmation panel are objects under the manager (they
  // survive scene loads with it); the two notices are templates copied for 10 s.
  eng::Ref<eng::SceneObject> AdsCounterPanel;
  eng::Ref<eng::SceneObject> RewardConfirmationPanel;
  eng::Ref<eng::SceneObject> RewardAdsCounter;
  eng::Ref<eng::UiText> RewardConfirmationText;
  eng::Prefab internetNotAvailable;
  eng::Prefab rewardedAdNotAvailable;
  eng::Ref<TessikAnalysisManager> fbhandler;
  // The consent question (personalised ads and analytics), an object under the manager; it comes
  // up before the first ad request where the device's region needs consent and no answer is
  // stored, and again from the settings.
  eng::Ref<eng::SceneObject> ConsentPanel;

  // ---- runtime state
  bool canShowAds = false;
  bool isFirstAdsFlowdone = false;
  bool isOpenAdBeingRequested = false;
  // Cleared when a rewarded request falls back to the no-ad dialog; nothing else reads it.
  bool showNoAdAvailable = true;
  int staticAdCount = 1;
  eng::Ref<CrossPromoManager> crossPromoManager;
  eng::Ref<BannerBgManager> bannerBGScript;
  eng::Ref<DeviceSettingsManager> remoteDeviceSettings;
  eng::Ref<InappReviewManager> iapInstance;
  // The mediation adapters the SDK's initialization reported (name -> ready), for the inspector.
  std::map<std::string, bool> adapterStates;
  // All remote values read after the last successful fetch (key -> text).
  std::map<std::string, std::string> fetchValue;
  // Frequency caps of the static, interstitial and app-open kinds; a session is one run.
  AdPacing pacing;

  // banners
  std::shared_ptr<services::ads::BannerView> bannerView, adaptiveBannerView, nativeBannerView;
  bool isBannerAdBeingRequested = false, isAdaptiveBannerBeingRequested = false,
       isNativeBannerAdBeingRequested = false;
  std::optional<services::ads::AdSize> Banner_adSize;
  // full-screen kinds
  std::shared_ptr<services::ads::InterstitialAd> staticAd, interstitialAd;
  std::shared_ptr<services::ads::RewardedAd> rewardedAd;
  std::shared_ptr<services::ads::RewardedInterstitialAd> rewardedInterstitialAd;
  std::shared_ptr<services::ads::AppOpenAd> openAd;
  bool isStaticAdBeingRequested = false, isInterstitialAdBeingRequested = false;
  bool isStaticAdLoaded = false, isInterstitialLoaded = false;
  bool isRewardedAdBeingRequested = false, isRewardedInterstitialAdBeingRequested = false;
  bool isRewardedAdLoaded = false, isRewardedInterstitialLoaded = false;
  // The deferral list: full-screen kinds whose load waits for the other group's loads to end.
  std::vector<AdType> methodstobeloaded;
  AdType cur_AdType = AdType::STATIC;
  // The preferred kind of the current reward request: "Rewarded" or "RewardedInterstitial".
  std::string RewardedAdTypeToShow;

  // ---- hooks
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;
  void onApplicationFocus(bool hasFocus) override;
  void onDestroy() override;

  // ---- consent (AdController.cpp)
  // Puts the consent question up (nothing without a panel).
  void ShowConsentDialog();
  // The panel's two answers: stored, the panel closed, and what waited for the answer goes on.
  void ConsentAccepted() { ConsentAnswered(true); }
  void ConsentDeclined() { ConsentAnswered(false); }
  void ConsentAnswered(bool accepted);

  // ---- start-up, dispatch, internet (AdController.cpp)
  void OnInternetProcessComplete(TessikInternetAvailability::ConnectionResult result);
  void InitializeAds();
  void HandleInitCompleteAction(const services::ads::InitializationStatus& status);
  void LoadAds();
  void ShowAd(AdType type);
  void LoadAd(AdType type);
  void CheckMyInternet();
  bool CanShowCrossPromotions();
  void ShowCrossPromo(bool isRewarded);
  void LimitDevice();
  void unLimitDevice();
  void LowDeviceCheck();
  void OnLowMemory();
  void TimeScaleValue(float value);
  // Forwards to CustomEvent of the analytics manager in fbhandler (nothing without one).
  void CustomAnalyticsEvent(const std::string& text);
  bool CanShowLogs() const { return showLogs; }
  // A new ad request: non-personalised when the player declined consent.
  services::ads::AdRequest CreateAdRequest() const;
  // Text of a device-setting value ("NONE", "TrimMemory").
  static const char* deviceSettingName(DeviceSetting value);
  static const char* adTypeName(AdType type);
  static const char* bannerTypeName(BannerAdTypes type);

  // properties
  bool IsBannerAdBeingRequested() const { return isBannerAdBeingRequested; }
  bool IsAdaptiveBannerBeingRequested() const { return isAdaptiveBannerBeingRequested; }
  bool IsNativeBannerAdBeingRequested() const { return isNativeBannerAdBeingRequested; }
  bool IsStaticAdBeingRequested() const { return isStaticAdBeingRequested; }
  bool IsInterstitialAdBeingRequested() const { return isInterstitialAdBeingRequested; }
  bool IsRewardedAdBeingRequested() const { return isRewardedAdBeingRequested; }
  bool IsRewardedInterstitialAdBeingRequested() const { return isRewardedInterstitialAdBeingRequested; }
  bool IsOpenAdBeingRequested() const { return isOpenAdBeingRequested; }
  bool IsStaticAdLoaded() const { return isStaticAdLoaded; }
  bool IsInterstitialLoaded() const { return isInterstitialLoaded; }
  bool IsRewardedAdLoaded() const { return isRewardedAdLoaded; }
  bool IsRewardedInterstitialLoaded() const { return isRewardedInterstitialLoaded; }
  const std::shared_ptr<services::ads::BannerView>& BannerView() const { return bannerView; }

  // ---- notifiers and ChangeState (AdControllerEvents.cpp)
  void PromptRateMenu(bool value = false);
  void LoadNextSceneMethod();
  void RewardedInterstitialAdLoaded();
  void RewardedInterstitialAdLoadFailed();
  void RewardedInterstitialAdShowing();
  void RewardedInterstitialAdShowingFailed();
  void GaveReward();
  void RewardedAdLoaded();
  void RewardedAdLoadFailed();
  void RewardedAdShowing();
  void RewardedAdShowingFailed();
  void NoReward();
  void CancelRewardedAd();
  void BannerLoadingFailed();
  void BannerAdLoadingSuccessful();
  void AdaptiveBannerLoadingFailed();
  void AdaptiveBannerAdLoadingSuccessful();
  void NativeBannerLoadingFailed();
  void NativeBannerShow();
  void StaticAdLoaded();
  void StaticAdLoadFailed();
  void StaticAdShowing();
  void StaticAdShowingFailed();
  void StaticAdClosed();
  void VideoAdLoaded();
  void VideoAdLoadFailed();
  void VideoAdShowing();
  void VideoAdShowingFailed();
  void VideoAdClosed();
  void DestroyAdsLoadingUI();
  void RemoteConfigSuccess();
  void ChangeState();

  // ---- remote configuration (AdControllerRemoteConfig.cpp)
  void FetchRemoteConfig();
  void FetchDataAsync();
  void FetchComplete(const services::remote_config::Task<void>& task);
  void FetchKeysFromRemoteConfig();
  std::string getJsonRemoteConfigValue() const { return jsonDefaultValue; }
  // A remote switch, read now with the client's boolean conversion; false when absent or when no
  // remote-configuration client is installed.
  static bool remoteBool(const std::string& key);
  // A remote number, read now; 0 when absent, not a number, negative, or without a client.
  static double remoteNumber(const std::string& key);
  // The pacing limits served now ("FullScreenAdMinIntervalSeconds", "FullScreenAdSessionCap",
  // "FirstSessionGraceSeconds", "AfterRewardedMinIntervalSeconds"; absent or 0: no limit).
  static AdPacingLimits remotePacingLimits();
  // True when pacing refuses a paced kind now (logged with the kind's name and the reason); the
  // caller then takes the path of an ad that is not ready.
  bool pacedOut(const char* kind) const;

  // ---- banners (AdControllerBanners.cpp)
  void ShowBannerAd(BannerAdTypes type);
  void HideBannerAd(BannerAdTypes type);
  void DestroyBannerAd(BannerAdTypes type);
  void ShowBannerAd() { ShowBannerAd(BannerAdTypes::BANNER); }
  void ShowAdaptiveBannerAd() { ShowBannerAd(BannerAdTypes::ADAPTIVE); }
  void showNativeBannerAd() { ShowBannerAd(BannerAdTypes::NATIVE); }
  void HideBannerAd() { HideBannerAd(BannerAdTypes::BANNER); }
  void HideAdaptiveBannerAd() { HideBannerAd(BannerAdTypes::ADAPTIVE); }
  void hideNativeBannerAd() { HideBannerAd(BannerAdTypes::NATIVE); }
  bool IsBannerAdAvailable() const { return bannerView != nullptr; }
  bool IsAdaptiveBannerAdAvailable() const { return adaptiveBannerView != nullptr; }
  bool IsNativeBannerAdAvailable() const { return nativeBannerView != nullptr; }
  bool IsSdkBannerAvailable() const { return IsBannerAdAvailable(); }
  bool IsSdkAdaptiveBannerAvailable() const { return IsAdaptiveBannerAdAvailable(); }
  bool IsSdkNativeBannerAvailable() const { return IsNativeBannerAdAvailable(); }
  void HideSdkBannerAd();
  void HideSdkAdaptiveBannerAd();
  void HideSdkNativeAd();
  void DestroySdkBannerAd();
  void DestroySdkAdaptiveAd();
  void DestroySdkNativeAd();
  void RequestBannerAd();
  void RequestAdaptiveBannerAd();
  void RequestNativeBannerAd(int width = 0, BannerPosition position = BannerPosition::Center);
  void Callback_BannerAdLoaded();
  void Callback_BannerAdLoadFailed(const services::ads::AdError& error);
  void Callback_BannerAdShowing();
  void Callback_BannerAdPaidEvent(const services::ads::AdValue& value);
  void Callback_AdaptiveBannerAdLoaded();
  void Callback_AdaptiveBannerAdLoadFailed(const services::ads::AdError& error);
  void Callback_AdaptiveBannerAdShowing();
  void Callback_AdaptiveBannerPaidEvent(const services::ads::AdValue& value);
  void Callback_NativeBannerAdLoaded();
  void Callback_NativeBannerAdLoadFailed(const services::ads::AdError& error);
  void Callback_NativeBannerAdShowing();
  void Callback_NativeBannerAdPaidEvent(const services::ads::AdValue& value);

  // ---- app-open ads (AdControllerAppOpen.cpp)
  void RequestAndLoadOpenAd();
  void RequestAppOpenAtStartOfGame();
  void ShowAdIfAvailable();
  void ShowAppOpenAdAtFirstTimeIfAvailable();
  void LoadOpenAdCallBack(std::shared_ptr<services::ads::AppOpenAd> ad,
                          std::optional<services::ads::AdError> error);
  void Callback_OpenAdAdShowing();
  void Callback_OpenAdShowingFailed(const services::ads::AdError& error);
  void Callback_OpenAdClosed();
  void CallBack_OpenAdPaidEvent(const services::ads::AdValue& value);
  void Callback_OpenAdLoaded();
  void Callback_OpenAdLoadFailed();
  bool IsAdAvailable() const { return openAd != nullptr; }
  // An app-open ad older than this (runtime's unscaled clock, from its load) is thrown away and a
  // new one loaded in place of a show.
  static constexpr double kOpenAdLifetimeSeconds = 4 * 3600.0;
  // When the ad in openAd finished loading (the runtime's unscaled clock).
  double openAdLoadTime = 0;

  // ---- static and interstitial ads (AdControllerInterstitial.cpp)
  void RequestAndLoadStaticlAd();
  void RequestAndLoadInterstitialAd();
  void ShowStaticAd(bool isShowLoading);
  void ShowInterstitialAd(bool isShowLoading);
  bool IsStaticAdAvailable() const { return staticAd != nullptr; }
  bool IsStaticAdIsAvailable() const { return IsStaticAdAvailable(); }
  bool IsInterstitialAdAvailable() const { return interstitialAd != nullptr; }
  bool IsInterstitialAdIsAvailable() const { return IsInterstitialAdAvailable(); }
  void EnableCounterBeforeAd();
  void ShowAdAfterTheCounter();
  void ShowInterstitialAfterCounter();
  void ShowStaticAdAfterCounter();
  void DestroyStaticAd();
  void DestroyInterstitialAd();
  void ShowAdsLoadingUI();
  void OnAdLoadingComplete();
  void Callback_StaticAdLoaded();
  void Callback_StaticAdLoadFailed(const services::ads::AdError& error);
  void Callback_StaticAdShowing();
  void Callback_StaticAdShowingFailed(const services::ads::AdError& error);
  void Callback_StaticAdClosed();
  void Callback_StaticAdPaidEvent(const services::ads::AdValue& value);
  void Callback_InterstitialAdLoaded();
  void Callback_InterstitialAdLoadFailed(const services::ads::AdError& error);
  void Callback_InterstitialAdShowing();
  void Callback_InterstitialAdShowingFailed(const services::ads::AdError& error);
  void Callback_InterstitialAdClosed();
  void Callback_InterstitialAdPaidEvent(const services::ads::AdValue& value);

  // ---- rewarded kinds and the reward flow (AdControllerRewarded.cpp)
  void ShowRewardedAdWithOrWithoutConfirmatation(bool state);
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd();
  void ShowRewardedInterstitialAdFunc();
  void CheckWhichAdToShow();
  void ShowRewardedAdAfterCounter();
  void RequestAndLoadRewardedAd();
  void RequestAndLoadRewardedInterstitialAd();
  bool IsRewardedAdAvailable() const;
  bool IsRewardedAdIsAvailable() const { return IsRewardedAdAvailable(); }
  bool IsRewardedInterstitialAdAvailable() const { return rewardedInterstitialAd != nullptr; }
  bool IsRewardedInterstitialAdIsAvailable() const { return IsRewardedInterstitialAdAvailable(); }
  void showNoRewardedAdDialog();
  void NoRewardedAdAvailable();
  // Copies the template for 10 s of game time.
  void ShowDialogue(eng::Prefab dialogue);
  void RewardUser();
  void DontRewardUser();
  void RewardedAdNotAvailable();
  // The confirmation panel's decline control: closes the panel and refuses the pending reward.
  void DeclineRewardedAd();
  void updateUI(int value);
  void Callback_RewardedAdLoaded();
  void Callback_RewardedAdLoadFailed(const services::ads::AdError& error);
  void Callback_RewardedAdShowing();
  void Callback_RewardedAdShowingFailed(const services::ads::AdError& error);
  void Callback_RewardedAdClosed();
  void Callback_RewardedAdEarnedReward(const services::ads::Reward& reward);
  void Callback_RewardedAdPaidEvent(const services::ads::AdValue& value);
  void Callback_RewardedInterstitialAdLoaded();
  void Callback_RewardedInterstitialAdLoadFailed(const services::ads::AdError& error);
  void Callback_RewardedInterstitialAdShowing();
  void Callback_RewardedInterstitialAdShowingFailed(const services::ads::AdError& error);
  void Callback_RewardedInterstitialAdClosed();
  void Callback_RewardedInterstitialAdPaidEvents(const services::ads::AdValue& value);
  void Callback_RewardedInterstitialAdEarnedReward(const services::ads::Reward& reward);

  // ---- read-only views for the ad inspector
  struct CallbackRecord {
    double realTime = 0;
    std::string text;
  };
  // The last ten SDK callbacks handled, oldest first.
  const std::deque<CallbackRecord>& recentCallbacks() const { return recentCallbacks_; }
  bool decisionPending() const { return decisionsPending_ > 0; }

 private:
  friend class AdInspector;  // its test-suite page puts an app-open ad up without the return's gates
  // Runs fn on the main thread: at once when called there, else queued on the dispatcher. Safe
  // to call from any thread while the manager may be going away: nothing of it is read off the
  // main thread, and fn does not run once it is gone. `what` goes into the callback history.
  static void onMain(const eng::Ref<AdController>& self, std::thread::id mainThread, std::string what,
                     std::function<void(AdController&)> fn);
  // Wraps an SDK handler: fn(args...) on the main thread, as onMain says. With `ad`, the
  // callback is dropped when that ad (a full-screen ad or banner view) was destroyed before it
  // reached the main thread: it belongs to an ad the manager has already replaced.
  template <class... A>
  std::function<void(A...)> sdk(std::string what, void (AdController::*fn)(A...));
  template <class Ad, class... A>
  std::function<void(A...)> sdk(std::string what, void (AdController::*fn)(A...),
                                const std::shared_ptr<Ad>& ad);
  void noteCallback(std::string what);
  // True (with a log line) while the consent answer is pending: `what` is not requested now.
  bool waitsForConsent(const char* what) const;
  void startInternetProbe();
  bool startAfterConsent_ = false;
  bool openAdAfterConsent_ = false;
  void log(const std::string& text) const;  // if showLogs
  // Hands a paid event of `kind` (a name from adTypeName / bannerTypeName) to analytics, with the
  // ad's response, or an empty one once the ad is gone; nothing happens without an analytics manager.
  void reportPaid(const char* kind, const services::ads::ResponseInfo& info,
                  const services::ads::AdValue& value);
  template <class Ad>
  void reportPaid(const char* kind, const std::shared_ptr<Ad>& ad, const services::ads::AdValue& value) {
    reportPaid(kind, ad ? ad->responseInfo() : services::ads::ResponseInfo{}, value);
  }
  void ensureDispatcher();
  void releaseDeferred(AdType first, AdType second);
  bool deferred(AdType type);
  void hideStandardAndNativeForAppOpen();
  // Puts the loaded app-open ad on screen when nothing stops it; false when it did not.
  bool presentOpenAd(bool hideBanners);
  // The continuations after a load of each full-screen kind ended (loaded or failed): the
  // first-flow chain, or the release of the other group's deferred kinds.
  void afterStaticLoad();
  void afterInterstitialLoad();
  void afterRewardedLoad();
  void afterRewardedInterstitialLoad();
  // The rewarded-interstitial load's completion with an ad: keep it and subscribe its callbacks.
  void takeRewardedInterstitial(std::shared_ptr<services::ads::RewardedInterstitialAd> ad);
  // Queues the reward decision on the main-thread dispatcher (both close callbacks).
  void queueRewardDecision();

  eng::Sequence WaitAndLogAnalytics(float delay);
  eng::Sequence LoadingAds();
  // Owned by whoever starts it (the dispatcher, for the close callbacks): it holds the manager
  // weakly and ends when the manager is gone.
  static eng::Sequence DecideForReward(eng::Ref<AdController> self);
  eng::Sequence NoRewardSequence();
  eng::Sequence ShowDialogueSequence(eng::Prefab dialogue);

  std::thread::id mainThread_;
  std::weak_ptr<services::ads::AppOpenAd> openAdSubscribed_;
  int lowMemorySubscription_ = 0;
  eng::SequenceHandle noAdSequence_;
  int decisionsPending_ = 0;
  std::string deviceModel, deviceGraphicsMemory;  // reported when both are set; nothing sets them
  std::deque<CallbackRecord> recentCallbacks_;
};

template <class... A>
std::function<void(A...)> AdController::sdk(std::string what, void (AdController::*fn)(A...)) {
  return
      [self = eng::Ref<AdController>(this), mainThread = mainThread_, what = std::move(what), fn](A... args) {
        onMain(self, mainThread, what, [fn, args...](AdController& ads) { (ads.*fn)(args...); });
      };
}

template <class Ad, class... A>
std::function<void(A...)> AdController::sdk(std::string what, void (AdController::*fn)(A...),
                                            const std::shared_ptr<Ad>& ad) {
  // The handler lives on the ad itself, so it holds the ad weakly; while the SDK calls it the ad
  // is alive, and the queued work keeps it so until the main thread has looked at it.
  return [self = eng::Ref<AdController>(this), mainThread = mainThread_, what = std::move(what), fn,
          weak = std::weak_ptr<Ad>(ad)](A... args) {
    std::shared_ptr<Ad> from = weak.lock();
    if (!from) return;
    onMain(self, mainThread, what, [fn, from = std::move(from), args...](AdController& ads) {
      if (from->destroyed()) return;
      (ads.*fn)(args...);
    });
  };
}

}  // namespace gb
