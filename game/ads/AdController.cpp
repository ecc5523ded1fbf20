// The ad manager's creation, start-up sequence, dispatch, focus and low-memory reactions, and the
// hand-over of SDK callbacks to the main thread.
#include "game/ads/AdController.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefKey.h"
#include "game/ads/BannerBgManager.h"
#include "game/ads/CrossPromoManager.h"
#include "game/ads/DeviceSettingsManager.h"
#include "game/ads/InappReviewManager.h"
#include "game/analytics/PrivacyConsent.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "game/util/MainThreadDispatcher.h"
#include "services/ads/Ads.h"

namespace gb {

namespace {
// An eleventh callback pushes out the oldest one.
constexpr size_t kCallbackHistory = 10;
// Runs of the app that started the ad manager on this device (the first one has the pacing's grace).
constexpr eng::PrefKey<int> kAdSessions{"AdsSessionCount", 0};
}  // namespace

// ---- names

const char* AdController::deviceSettingName(DeviceSetting value) {
  // WaitAndLogAnalytics sends these strings to analytics, so changing one changes the reported
  // value.
  switch (value) {
    case DeviceSetting::NONE:
      return "NONE";
    case DeviceSetting::Device_8_1:
      return "Device_8_1";
    case DeviceSetting::Device_8_1_LoWMemory:
      return "Device_8_1_LoWMemory";
    case DeviceSetting::LowMemory:
      return "LowMemory";
    case DeviceSetting::LowGraphicMemory:
      return "LowGraphicMemory";
    case DeviceSetting::LowBattery:
      return "LowBattery";
    case DeviceSetting::TrimMemory:
      return "TrimMemory";
  }
  return "";
}

const char* AdController::adTypeName(AdType type) {
  switch (type) {
    case AdType::STATIC:
      return "STATIC";
    case AdType::INTERSTITIAL:
      return "INTERSTITIAL";
    case AdType::REWARDED:
      return "REWARDED";
    case AdType::REWARDED_INTERSTITIAL:
      return "REWARDED_INTERSTITIAL";
    case AdType::OPEN_AD:
      return "OPEN_AD";
  }
  // Only a value that matches no enumerator gets here; callers receive an empty string, not null.
  return "";
}

const char* AdController::bannerTypeName(BannerAdTypes type) {
  switch (type) {
    case BannerAdTypes::BANNER:
      return "BANNER";
    case BannerAdTypes::ADAPTIVE:
      return "ADAPTIVE";
    case BannerAdTypes::NATIVE:
      return "NATIVE";
  }
  return "";
}

// ---- main-thread hand-over

void AdController::log(const std::string& text) const {
  if (showLogs) eng::Log::write(text);
}

void AdController::reportPaid(const char* kind, const services::ads::ResponseInfo& info,
                              const services::ads::AdValue& value) {
  // Without an analytics manager the payment is not reported, and nothing keeps it for later.
  if (TessikAnalysisManager* a = TessikAnalysisManager::Instance.get().get())
    a->PaidAdAnalytics(kind, info, value);
}

void AdController::noteCallback(std::string what) {
  // The entry is added first and the list trimmed after, so the newest callback is always kept.
  recentCallbacks_.push_back({eng::Time::realtimeSinceStartup(), std::move(what)});
  while (recentCallbacks_.size() > kCallbackHistory) recentCallbacks_.pop_front();
}

// Can be called repeatedly: once a dispatcher exists, further calls do nothing. Both awake and
// OnInternetProcessComplete rely on this.
void AdController::ensureDispatcher() {
  if (!MainThreadDispatcher::Exists()) eng::instantiate(eng::Resources::loadPrefab("MainThreadDispatcher"));
}

// Runs fn on the main thread with a live manager, or not at all. A call already on that thread
// runs fn before onMain returns; from another thread fn is queued and runs later, so a caller must
// not count on its effects yet. The thread id comes in as an argument, so the calling thread need
// not touch the manager to learn it.
void AdController::onMain(const eng::Ref<AdController>& self, std::thread::id mainThread, std::string what,
                          std::function<void(AdController&)> fn) {
  if (std::this_thread::get_id() == mainThread) {
    if (AdController* ads = self.get()) {
      ads->noteCallback(std::move(what));
      fn(*ads);
    }
    return;
  }
  // Another thread: the queued work finds the manager through its reference.
  auto work = [self, what = std::move(what), fn = std::move(fn)]() mutable {
    // The manager can be destroyed between queueing and running, so the reference is resolved here
    // and not when the work is queued. Moving what out makes the work good for a single run.
    if (AdController* ads = self.get()) {
      ads->noteCallback(std::move(what));
      fn(*ads);
    }
  };
  // No dispatcher is created here, because this branch runs off the main thread. The callback is
  // lost apart from the log line, which is why awake ensures a dispatcher early.
  if (MainThreadDispatcher::Exists()) {
    MainThreadDispatcher::Instance().Enqueue(std::function<void()>(std::move(work)));
  } else {
    eng::Log::write("------ Ads callback dropped: no main-thread dispatcher ------");
  }
}

// ---- lifecycle

void AdController::awake() {
  mainThread_ = std::this_thread::get_id();
  // The first manager to wake keeps the instance. Asking for a duplicate's destruction does not
  // leave awake, so the rest of the method still runs for it; the instance test further down and
  // the destroying test in start keep it out of the session count and the start-up sequence.
  if (instance.get()) {
    eng::destroy(&gameObject());
  } else {
    instance = eng::Ref<AdController>(this);
  }
  crossPromoManager = gameObject().getComponent<CrossPromoManager>();
  if (showBannerBackground) {
    // A painter already on the object is reused; one is added only when there is none.
    BannerBgManager* painter = gameObject().getComponent<BannerBgManager>();
    if (!painter) painter = gameObject().addComponent<BannerBgManager>();
    bannerBGScript = painter;
  }
  // If the prefab is missing, remoteDeviceSettings is not assigned here, so its users test it for
  // null before each call.
  if (eng::Prefab settings = eng::Resources::loadPrefab("RemoteDeviceSettings")) {
    if (eng::SceneObject* created = eng::instantiate(settings, &gameObject()))
      remoteDeviceSettings = created->getComponent<DeviceSettingsManager>();
  } else {
    eng::Log::write("------ Resource RemoteDeviceSettings not found: no device profile ------");
  }
  if (Active_DontdestroyOnLoad) eng::dontDestroyOnLoad(&gameObject());
  // Only the manager that holds the instance counts a session, so a duplicate in the same run does
  // not raise the number.
  if (instance.get() == this) {
    // The count is read before it is raised: on a first run it reads 0, stores 1 and passes true
    // to startSession; the next run reads 1, stores 2 and passes false.
    const int runs = kAdSessions.get();
    kAdSessions.set(runs + 1);
    pacing.startSession(runs == 0);
    // SDK callbacks from the SDK's thread are handed over through the dispatcher; it must exist
    // before the first load can complete.
    ensureDispatcher();
    // Analytics gets a function instead of a copy of the flag, so a later change of
    // sendAdPaidEvents takes effect, and the answer becomes false once the manager is gone.
    if (TessikAnalysisManager* analytics = fbhandler.get()) {
      eng::Ref<AdController> self(this);
      analytics->sendAdPaidEvents = [self] { return self.get() && self->sendAdPaidEvents; };
    }
  }
}

void AdController::onEnable() {
  // Each handler added here needs its matching removal in onDisable, or it would stay subscribed
  // while the manager is disabled.
  adsLoadingUIMethod->add(this, &AdController::OnAdLoadingComplete);
  gaveRewardMethod->add(this, &AdController::RewardUser);
  cancelRewardedAdMethod->add(this, &AdController::DontRewardUser);
  noRewardedVideoMethod->add(this, &AdController::RewardedAdNotAvailable);
}

void AdController::onDisable() {
  adsLoadingUIMethod->remove(this, &AdController::OnAdLoadingComplete);
  gaveRewardMethod->remove(this, &AdController::RewardUser);
  cancelRewardedAdMethod->remove(this, &AdController::DontRewardUser);
  noRewardedVideoMethod->remove(this, &AdController::RewardedAdNotAvailable);
}

void AdController::onDestroy() {
  // Zero means not subscribed. OnLowMemory may already have ended the subscription and zeroed the
  // id.
  if (lowMemorySubscription_) eng::Application::unsubscribeLowMemory(lowMemorySubscription_);
  lowMemorySubscription_ = 0;
  // A duplicate being destroyed must not clear the reference to the manager that stays.
  if (instance.get() == this) instance = eng::Ref<AdController>();
}

void AdController::start() {
  if (gameObject().destroying()) return;  // a duplicate on its way out
  eng::Screen::setSleepTimeout(eng::Screen::kNeverSleep);
  iapInstance = gameObject().getComponent<InappReviewManager>();
  // While the answer is pending, start-up stops here with startAfterConsent_ set, and
  // ConsentAnswered later picks it up at the same internet probe. With an answer already stored
  // the probe starts at once.
  if (PrivacyConsent::pending()) {
    // Nothing goes to the ads SDK or the analytics services before the answer.
    startAfterConsent_ = true;
    ShowConsentDialog();
    return;
  }
  startInternetProbe();
}

void AdController::startInternetProbe() {
  // The result may arrive after the manager is destroyed, so the callback holds a reference and
  // tests it instead of capturing this.
  eng::Ref<AdController> self(this);
  TessikInternetAvailability::Network::IsAvailable(
      [self](TessikInternetAvailability::ConnectionResult result) {
        if (AdController* ads = self.get()) ads->OnInternetProcessComplete(result);
      });
}

// ---- consent

services::ads::AdRequest AdController::CreateAdRequest() const {
  services::ads::AdRequest request;
  // Consent is read anew for each request, so a changed answer applies from the next request on.
  request.nonPersonalized = !PrivacyConsent::personalised();
  return request;
}

// True tells the caller to hold its request back. Nothing is queued here; repeating the request
// later is up to the caller.
bool AdController::waitsForConsent(const char* what) const {
  if (!PrivacyConsent::pending()) return false;
  eng::Log::write(std::string("------ ") + what + " request waits for the consent answer -------");
  return true;
}

void AdController::ShowConsentDialog() {
  eng::Log::write("------ CONSENT DIALOG -------");
  if (eng::SceneObject* panel = ConsentPanel.get())
    panel->setActive(true);
  else
    eng::Log::write("------ No ConsentPanel: the consent question cannot be asked ------");
}

void AdController::ConsentAnswered(bool accepted) {
  if (eng::SceneObject* panel = ConsentPanel.get()) panel->setActive(false);
  // The answer is stored before any postponed step resumes, because ad requests read it through
  // CreateAdRequest.
  PrivacyConsent::setAnswer(accepted);
  if (startAfterConsent_) {
    // Cleared before the probe starts, so a second answer does not run start-up again.
    startAfterConsent_ = false;
    startInternetProbe();
  }
  if (openAdAfterConsent_) {
    openAdAfterConsent_ = false;
    RequestAppOpenAtStartOfGame();
  }
}

// The result only chooses the log line. Start-up goes on either way, and InitializeAds makes its
// own internet check.
void AdController::OnInternetProcessComplete(TessikInternetAvailability::ConnectionResult result) {
  if (result != TessikInternetAvailability::ConnectionResult::Working)
    eng::Log::write("------No Internet Available------");
  else
    eng::Log::write("------Internet Available------");
  ensureDispatcher();
  if (useRemoteConfig)
    FetchRemoteConfig();
  else
    InitializeAds();
}

void AdController::InitializeAds() {
  if (DeviceSettingsManager* settings = remoteDeviceSettings.get()) settings->GetJson(jsonDefaultValue);
  // A non-zero id means already subscribed, so calling InitializeAds again does not add a second
  // low-memory handler.
  if (!lowMemorySubscription_) {
    eng::Ref<AdController> self(this);
    lowMemorySubscription_ = eng::Application::subscribeLowMemory([self] {
      if (AdController* ads = self.get()) ads->OnLowMemory();
    });
  }
  // Called ahead of the internet and SDK checks, so neither early return below can hold it back.
  LoadNextSceneMethod();
  // Offline, the SDK is not initialized, but both flags are set at once and LoadAds still runs.
  // ShowAd checks the internet again on each call, so canShowAds alone does not let an ad through.
  if (!AdConstants::GetInternetStatus()) {
    eng::Log::write("------ ADS INITIALIZING FAILED -------");
    isFirstAdsFlowdone = true;
    canShowAds = true;
    LoadAds();
    return;
  }
  // This exit skips LoadAds, so no loading sequence starts and canShowAds keeps the value it had.
  if (!services::ads::installed()) {
    eng::Log::write("------ ADS INITIALIZING FAILED -------");
    eng::Log::write("------ No ads SDK in this build ------");
    return;
  }
  services::ads::RequestConfiguration configuration;
  configuration.testDeviceIds = {"SIMULATOR", android_TestingDeviceId};
  configuration.childDirectedTreatment = services::ads::ChildDirectedTreatment::Unspecified;
  services::ads::setRequestConfiguration(configuration);
  // Loading continues from HandleInitCompleteAction, so on this path no load starts before the SDK
  // reports completion.
  services::ads::initialize(sdk("initialization complete", &AdController::HandleInitCompleteAction));
}

void AdController::HandleInitCompleteAction(const services::ads::InitializationStatus& status) {
  for (const auto& [name, adapter] : status.adapterStatusMap()) {
    // Only Ready is recorded as true. An adapter that is not ready is logged but does not stop
    // LoadAds below.
    adapterStates[name] = adapter.state == services::ads::AdapterState::Ready;
    if (adapter.state == services::ads::AdapterState::NotReady)
      eng::Log::write("------ Adapter: " + name + " not ready. ------");
    else
      eng::Log::write("------ Adapter: " + name + " is initialized. ------");
  }
  eng::Log::write("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------");
  LoadAds();
}

void AdController::LoadAds() {
  // The two sequences run side by side, so the ten-second analytics delay does not hold up the
  // first loads.
  startSequence(WaitAndLogAnalytics(10));
  startSequence(LoadingAds());
}

eng::Sequence AdController::WaitAndLogAnalytics(float delay) {
  co_await eng::WaitRealtime{delay};
  // The manager is looked up after the wait, so one created or destroyed during those ten seconds
  // is handled correctly. The mode is read now too: a low-memory signal within the delay is
  // reported as TrimMemory.
  if (TessikAnalysisManager* analytics = TessikAnalysisManager::Instance.get().get())
    analytics->DeviceSettings(deviceSettingName(deviceSettingMode));
  if (TessikAnalysisManager* analytics = TessikAnalysisManager::Instance.get().get())
    if (!deviceModel.empty() && !deviceGraphicsMemory.empty())
      analytics->checkGraphicMemory(deviceModel, deviceGraphicsMemory);
}

eng::Sequence AdController::LoadingAds() {
  // Low-end and limited devices leave before the flags are set, so this sequence neither requests
  // ads nor changes canShowAds for them.
  if (AdConstants::isLowEndDevice || AdConstants::limitAds) co_return;
  // The loads are spaced out: canShowAds opens and the interstitial is requested after 2 seconds,
  // the static ad after 4.
  co_await eng::WaitRealtime{2};
  canShowAds = true;
  isFirstAdsFlowdone = true;
  RequestAndLoadInterstitialAd();
  co_await eng::WaitRealtime{2};
  RequestAndLoadStaticlAd();
  co_await eng::WaitRealtime{2};
}

// ---- dispatch

void AdController::ShowAd(AdType type) {
  // Worked out once per call; each case below adds the switch for its own ad kind.
  const bool allowed = canShowAds && AdConstants::GetInternetStatus();
  switch (type) {
    case AdType::INTERSTITIAL:
      // With interstitials on, a call that is not allowed goes to cross promotion and never tries
      // a static ad. Static ads step in only when interstitials are switched off.
      if (AdConstants::showInterstitialAd) {
        if (allowed)
          ShowInterstitialAd(false);
        else
          ShowCrossPromo(false);
        return;
      }
      [[fallthrough]];  // interstitials switched off: handled as a static ad
    case AdType::STATIC:
      if (allowed && AdConstants::showStaticAd)
        ShowStaticAd(false);
      else
        ShowCrossPromo(false);
      return;
    case AdType::REWARDED:
      // With rewarded ads on but no internet, the player gets the dialog. With them switched off
      // and rewarded interstitials on, the second branch is taken whatever allowed says. With both
      // off, the dialog again.
      if (allowed && AdConstants::showRewardedAd) {
        ShowRewardedAd();
      } else if (!AdConstants::showRewardedAd && AdConstants::showRewardedInterstitialAd) {
        ShowRewardedAdWithOrWithoutConfirmatation(true);
      } else {
        showNoAdAvailable = false;
        showNoRewardedAdDialog();
      }
      return;
    case AdType::REWARDED_INTERSTITIAL:
      ShowRewardedAdWithOrWithoutConfirmatation(true);
      return;
    case AdType::OPEN_AD:
      // There is no fallback here: when a condition fails, nothing is shown, not even a cross
      // promotion.
      if (allowed && !isOpenAdBeingRequested && AdConstants::showAppOpenAd) ShowAdIfAvailable();
      return;
  }
}

void AdController::LoadAd(AdType type) {
  switch (type) {
    case AdType::STATIC:
      RequestAndLoadStaticlAd();
      return;
    case AdType::INTERSTITIAL:
      RequestAndLoadInterstitialAd();
      return;
    case AdType::REWARDED:
      RequestAndLoadRewardedAd();
      return;
    case AdType::REWARDED_INTERSTITIAL:
      RequestAndLoadRewardedInterstitialAd();
      return;
    case AdType::OPEN_AD:
      RequestAndLoadOpenAd();
      return;
  }
}

void AdController::CheckMyInternet() {
  // The callback only logs and captures nothing, so it does not depend on this manager still being
  // alive.
  TessikInternetAvailability::Network::IsAvailable([](TessikInternetAvailability::ConnectionResult result) {
    if (result != TessikInternetAvailability::ConnectionResult::Working)
      eng::Log::write("Internet Not Available");
    else
      eng::Log::write("Internet Available");
  });
}

bool AdController::CanShowCrossPromotions() {
  return showCrossPromotions && crossPromoManager && AdConstants::GetInternetStatus();
}

void AdController::ShowCrossPromo(bool isRewarded) {
  // CanShowCrossPromotions also tests crossPromoManager, which makes the call through it below
  // valid.
  if ((AdConstants::GetInternetStatus() || isRewarded) && CanShowCrossPromotions())
    crossPromoManager->ShowCrossPromotion(isRewarded);
}

// LoadingAds reads this flag only as it begins, so setting it later does not stop a sequence that
// is already waiting between loads.
void AdController::LimitDevice() { AdConstants::limitAds = true; }
void AdController::unLimitDevice() { AdConstants::limitAds = false; }

void AdController::LowDeviceCheck() {
  if (useRemoteConfig) FetchRemoteConfig();
}

void AdController::TimeScaleValue(float value) { eng::Time::setTimeScale(value); }

void AdController::CustomAnalyticsEvent(const std::string& text) {
  if (TessikAnalysisManager* analytics = fbhandler.get()) analytics->CustomEvent(text);
}

// ---- focus and low memory

void AdController::update() {
  // With this method the decision falls on the first update after the close. Both flags are
  // cleared before the handler runs, so one closed ad gives one decision and the handler finds
  // them already reset; earned keeps the result past the clearing.
  if (rewardMethod == RewardsMethod::EachFrame && AdConstants::isRewardedAdClosed) {
    const bool earned = AdConstants::sawRewarded;
    AdConstants::isRewardedAdClosed = false;
    AdConstants::sawRewarded = false;
    if (earned)
      GaveReward();
    else
      CancelRewardedAd();
  }
}

void AdController::onApplicationFocus(bool hasFocus) {
  if (!hasFocus) {
    eng::Log::write("=============== GAME PAUSED ===================");
    return;
  }
  eng::Log::write("=============== GAME UNPAUSED ===================");
  // With this method the decision waits for focus to return and is left to a sequence. The
  // sequence receives a reference, so it can tell whether the manager still exists.
  if (rewardMethod == RewardsMethod::OnFocusRegained && AdConstants::isRewardedAdClosed) {
    ++decisionsPending_;
    startSequence(DecideForReward(eng::Ref<AdController>(this)));
  }
  // Tried on each return of focus while the remote flag is on, after any reward decision has been
  // started.
  if (remoteBool("AppOpen_Ad_Active")) ShowAd(AdType::OPEN_AD);
}

// Reacts once per subscription: the handler ends its own subscription, so later signals do nothing
// unless InitializeAds subscribes again.
void AdController::OnLowMemory() {
  deviceSettingMode = DeviceSetting::TrimMemory;
  eng::Log::write("---------Device is on Low Memory Settings---------");
  if (DeviceSettingsManager* settings = remoteDeviceSettings.get()) settings->ApplyLowMemorySettings();
  AdConstants::EnableGC();
  eng::Resources::unloadUnusedAssets();
  if (lowMemorySubscription_) eng::Application::unsubscribeLowMemory(lowMemorySubscription_);
  // Zeroed so that onDestroy does not unsubscribe the same id twice and InitializeAds can see that
  // no handler is active.
  lowMemorySubscription_ = 0;
}

// ---- deferral of full-screen loads

bool AdController::deferred(AdType type) {
  return std::find(methodstobeloaded.begin(), methodstobeloaded.end(), type) != methodstobeloaded.end();
}

// Loads up to two postponed kinds, first before second, and leaves other kinds in the list. With
// REWARDED and STATIC waiting, a call for STATIC and INTERSTITIAL loads STATIC, finds no
// INTERSTITIAL and keeps REWARDED.
void AdController::releaseDeferred(AdType first, AdType second) {
  auto take = [this](AdType type) {
    auto it = std::find(methodstobeloaded.begin(), methodstobeloaded.end(), type);
    if (it == methodstobeloaded.end()) return false;
    // Removes a single entry, and does so before LoadAd runs, so a load that is postponed again
    // can be added without being erased here.
    methodstobeloaded.erase(it);
    return true;
  };
  if (take(first)) LoadAd(first);
  if (take(second)) LoadAd(second);
}

}  // namespace gb
