// Rewarded and rewarded-interstitial ads and the reward flow: confirmation, fresh load and
// counter, the choice of the kind at the counter's end, the decision after the close, and the
// grant or refusal at the receiver of the active scene.
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/ads/AdController.h"
#include "game/ads/CrossPromoManager.h"
#include "game/ads/RewardReceivers.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "game/state/SceneNames.h"
#include "game/util/MainThreadDispatcher.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/RewardedInterstitialAd.h"

namespace gb {

namespace ads = services::ads;

namespace {

// Runs a reward request from the button to the grant or refusal. A request records the preferred
// kind, starts a load and opens the counter; at its end CheckWhichAdToShow picks from what is
// loaded. The earned-reward callbacks only set AdConstants::sawRewarded, and the close callbacks
// queue DecideForReward, which turns that flag into one event. RewardUser and DontRewardUser
// deliver the outcome to the receiver of the active scene. Loads take turns with the static and
// interstitial group through the shared request flags and the methodstobeloaded queue.
constexpr const char* kMenuScene = scenes::kMainMenu;
constexpr const char* kGameplayScene = scenes::kGameplay;

TessikAnalysisManager* analytics() { return TessikAnalysisManager::Instance.get().get(); }

}  // namespace

// ---- the request

void AdController::ShowRewardedAdWithOrWithoutConfirmatation(bool state) {
  // With confirmation asked for, this call only opens the panel; the request itself needs a later
  // call with false.
  if (state) {
    if (eng::SceneObject* panel = RewardConfirmationPanel.get())
      panel->setActive(true);
    else
      eng::Log::write("------ No RewardConfirmationPanel: the reward cannot be confirmed ------");
    return;
  }
  // The rewarded interstitial when it is on and can be shown; else the rewarded ad when only that
  // kind is on; else the dialog that says no reward is available.
  if (canShowAds && AdConstants::GetInternetStatus() && AdConstants::showRewardedInterstitialAd) {
    ShowRewardedInterstitialAd();
  } else if (!AdConstants::showRewardedInterstitialAd && AdConstants::showRewardedAd) {
    ShowAd(AdType::REWARDED);
  } else {
    showNoRewardedAdDialog();
  }
}

// Declining counts as a refusal, so the receiver's pending flags are cleared instead of staying
// set for a later ad.
void AdController::DeclineRewardedAd() {
  if (eng::SceneObject* panel = RewardConfirmationPanel.get()) panel->setActive(false);
  DontRewardUser();
}

void AdController::ShowRewardedInterstitialAd() {
  RewardedAdTypeToShow = "RewardedInterstitial";
  ShowRewardedInterstitialAdFunc();
}

// Starts the load and the counter together; nothing is shown here. The type stored first is only a
// preference, which CheckWhichAdToShow weighs against what has loaded when the counter ends.
void AdController::ShowRewardedAd() {
  RewardedAdTypeToShow = "Rewarded";
  if (!AdConstants::isInternetReachable()) {
    ShowDialogue(internetNotAvailable);
    DontRewardUser();  // the request cannot start: refuse it rather than leave it pending
    return;
  }
  RequestAndLoadRewardedAd();
  if (eng::SceneObject* counter = RewardAdsCounter.get()) counter->setActive(true);
}

// Same course as ShowRewardedAd, with the other kind preferred. It sets the type itself, so it can
// also be called directly.
void AdController::ShowRewardedInterstitialAdFunc() {
  RewardedAdTypeToShow = "RewardedInterstitial";
  if (!AdConstants::isInternetReachable()) {
    ShowDialogue(internetNotAvailable);
    DontRewardUser();
    return;
  }
  RequestAndLoadRewardedInterstitialAd();
  if (eng::SceneObject* counter = RewardAdsCounter.get()) counter->setActive(true);
}

// Chooses the ad at the end of the counter. The requested kind wins if it is loaded, unless it was
// also the last one shown and the other kind is ready, which makes the two alternate. With
// "Rewarded" requested and both loaded, a previous Rewarded gives the rewarded interstitial and a
// previous None gives the rewarded ad. If only one is loaded it is taken whatever came before; if
// neither is, the no-reward dialog follows.
void AdController::CheckWhichAdToShow() {
  const bool R = IsRewardedAdAvailable();
  const bool I = IsRewardedInterstitialAdAvailable();
  const auto P = AdConstants::previousRewardedAdShown.get();
  using Show = AdConstants::RewardedAdsShowState;
  enum class Pick { Rewarded, RewardedInterstitial, None } pick;
  if (RewardedAdTypeToShow == "Rewarded") {
    if (R && (!I || P != Show::Rewarded))
      pick = Pick::Rewarded;
    else if (!I)
      pick = Pick::None;
    else
      pick = Pick::RewardedInterstitial;
  } else if (RewardedAdTypeToShow == "RewardedInterstitial") {
    if (I && (!R || P != Show::RewardedInterstitial))
      pick = Pick::RewardedInterstitial;
    else if (!R)
      pick = Pick::None;
    else
      pick = Pick::Rewarded;
  } else {
    // No request has set a known type, so there is nothing to show or refuse.
    return;
  }
  switch (pick) {
    case Pick::Rewarded:
      ShowRewardedAdAfterCounter();
      break;
    case Pick::RewardedInterstitial:
      isRewardedInterstitialAdBeingRequested = false;
      AdConstants::fullScreenAdShown();
      AdConstants::sawRewarded = false;  // a reward earned from now on belongs to this ad
      rewardedInterstitialAd->show(sdk("rewarded interstitial earned reward",
                                       &AdController::Callback_RewardedInterstitialAdEarnedReward,
                                       rewardedInterstitialAd));
      break;
    case Pick::None:
      // Forgets the history, so the next request starts with its preferred kind again.
      AdConstants::previousRewardedAdShown = Show::None;
      showNoRewardedAdDialog();
      break;
  }
}

void AdController::ShowRewardedAdAfterCounter() {
  isRewardedAdBeingRequested = false;
  AdConstants::fullScreenAdShown();
  AdConstants::sawRewarded = false;  // a reward earned from now on belongs to this ad
  if (rewardedAd) rewardedAd->show();
}

// False both for a missing ad and for one still loading.
bool AdController::IsRewardedAdAvailable() const { return rewardedAd && rewardedAd->isLoaded(); }

// ---- loads

void AdController::RequestAndLoadRewardedAd() {
  if (ANDROID_Rewarded.empty() || !AdConstants::GetInternetStatus() || isRewardedAdBeingRequested ||
      !AdConstants::showRewardedAd) {
    if (!isFirstAdsFlowdone) RequestAndLoadStaticlAd();
    return;
  }
  if (isFirstAdsFlowdone) {
    // The mirror of the check in the static and interstitial loads: after the first flow, one
    // group does not start while the other is loading. The queued type is picked up when that
    // group completes.
    if (isStaticAdBeingRequested || isInterstitialAdBeingRequested) {
      if (!deferred(AdType::REWARDED)) methodstobeloaded.push_back(AdType::REWARDED);
      return;
    }
    // Takes the type off the queue because its load starts now; otherwise it would be requested
    // twice.
    std::erase(methodstobeloaded, AdType::REWARDED);
  }
  log("------ REQUESTING REWARDED AD -------");
  if (rewardedAd) rewardedAd->destroy();
  rewardedAd = ads::RewardedAd::create(ANDROID_Rewarded);
  rewardedAd->onLoaded.add(sdk("rewarded loaded", &AdController::Callback_RewardedAdLoaded, rewardedAd));
  rewardedAd->onFailedToLoad.add(
      sdk("rewarded failed to load", &AdController::Callback_RewardedAdLoadFailed, rewardedAd));
  rewardedAd->onOpening.add(sdk("rewarded opening", &AdController::Callback_RewardedAdShowing, rewardedAd));
  rewardedAd->onFailedToShow.add(
      sdk("rewarded failed to show", &AdController::Callback_RewardedAdShowingFailed, rewardedAd));
  rewardedAd->onClosed.add(sdk("rewarded closed", &AdController::Callback_RewardedAdClosed, rewardedAd));
  rewardedAd->onEarnedReward.add(
      sdk("rewarded earned reward", &AdController::Callback_RewardedAdEarnedReward, rewardedAd));
  if (sendAdPaidEvents)
    rewardedAd->onPaid.add(sdk("rewarded paid", &AdController::Callback_RewardedAdPaidEvent, rewardedAd));
  // Set before load() so that a completion arriving during the call can clear it for good.
  isRewardedAdBeingRequested = true;
  rewardedAd->load(CreateAdRequest());
}

// Requests a rewarded interstitial. Unlike the other kinds there is no ad object to attach
// handlers to beforehand: the ad arrives with the completion, and takeRewardedInterstitial
// connects it.
void AdController::RequestAndLoadRewardedInterstitialAd() {
  if (ANDROID_Rewarded_Interstitial.empty() || !AdConstants::GetInternetStatus() ||
      isRewardedInterstitialAdBeingRequested || !AdConstants::showRewardedInterstitialAd) {
    if (!isFirstAdsFlowdone) {
      // Nothing to load means the first flow ends here. Without this the deferral rules would stay
      // off and canShowAds could remain false.
      isFirstAdsFlowdone = true;
      canShowAds = true;
    }
    return;
  }
  if (isFirstAdsFlowdone) {
    if (isStaticAdBeingRequested || isInterstitialAdBeingRequested) {
      if (!deferred(AdType::REWARDED_INTERSTITIAL))
        methodstobeloaded.push_back(AdType::REWARDED_INTERSTITIAL);
      return;
    }
    std::erase(methodstobeloaded, AdType::REWARDED_INTERSTITIAL);
  }
  log("------ REQUESTING REWARDED INTERSTITIAL AD -------");
  isRewardedInterstitialAdBeingRequested = true;
  if (rewardedInterstitialAd) rewardedInterstitialAd->destroy();
  // The old ad is dropped at once, so a counter that ends during the load finds no rewarded
  // interstitial instead of a destroyed one.
  rewardedInterstitialAd = nullptr;
  eng::Ref<AdController> self(this);
  // Copied into the completion so that it can be handed to onMain without reading the controller,
  // which may be gone by then.
  const std::thread::id mainThread = mainThread_;
  ads::RewardedInterstitialAd::load(
      ANDROID_Rewarded_Interstitial, CreateAdRequest(),
      [self, mainThread](std::shared_ptr<ads::RewardedInterstitialAd> ad, std::optional<ads::AdError> error) {
        onMain(self, mainThread, "rewarded interstitial load completed", [ad, error](AdController& mgr) {
          // A missing ad counts as a failure even without an error; a default AdError is passed in
          // that case.
          if (error || !ad)
            mgr.Callback_RewardedInterstitialAdLoadFailed(error.value_or(ads::AdError{}));
          else
            mgr.takeRewardedInterstitial(ad);
        });
      });
}

// Stores the ad first, because the loaded callback raises an event whose handlers may already ask
// whether it is available.
void AdController::takeRewardedInterstitial(std::shared_ptr<ads::RewardedInterstitialAd> ad) {
  rewardedInterstitialAd = std::move(ad);
  Callback_RewardedInterstitialAdLoaded();
  // Handlers or loads started by the callback above may have dropped the ad, so it is checked
  // again before use.
  if (!rewardedInterstitialAd) return;
  rewardedInterstitialAd->onPresented.add(sdk("rewarded interstitial presented",
                                              &AdController::Callback_RewardedInterstitialAdShowing,
                                              rewardedInterstitialAd));
  rewardedInterstitialAd->onFailedToPresent.add(
      sdk("rewarded interstitial failed to present",
          &AdController::Callback_RewardedInterstitialAdShowingFailed, rewardedInterstitialAd));
  rewardedInterstitialAd->onDismissed.add(sdk("rewarded interstitial dismissed",
                                              &AdController::Callback_RewardedInterstitialAdClosed,
                                              rewardedInterstitialAd));
  if (sendAdPaidEvents)
    rewardedInterstitialAd->onPaid.add(sdk("rewarded interstitial paid",
                                           &AdController::Callback_RewardedInterstitialAdPaidEvents,
                                           rewardedInterstitialAd));
}

// ---- no-ad path

void AdController::showNoRewardedAdDialog() {
  // Only one notice is pending at a time: a second call during the delay cancels the first and
  // starts the wait over, so NoRewardedAdAvailable runs once.
  noAdSequence_.stop();
  noAdSequence_ = startSequence(NoRewardSequence());
}

eng::Sequence AdController::NoRewardSequence() {
  co_await eng::WaitRealtime{delayForNoReward};
  NoRewardedAdAvailable();
}

// Ends a request that has no ad, either with a cross promotion or with the NoReward event, never
// both. The failed-to-show callbacks come here directly, without the delay of NoRewardSequence.
void AdController::NoRewardedAdAvailable() {
  // A promotion already on screen, or no cards, would show nothing and leave the pending reward
  // neither granted nor refused: the refusal path runs instead.
  if (CanShowCrossPromotions() && !crossPromoManager->CPObbject && !crossPromoManager->crossPromos.empty()) {
    ShowCrossPromo(true);
    return;
  }
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("NO_REWARD");
  log("------ NO REWARDED AD AVAILABLE -------");
  NoReward();
}

// Refuses the reward and explains why, with the notice chosen by whether the internet can be
// reached. The first refusal clears the receiver's flags, so the one at the end acts only on a
// flag set in between.
void AdController::RewardedAdNotAvailable() {
  DontRewardUser();
  if (AdConstants::isInternetReachable()) {
    eng::Log::write("Ad Not Available");
    ShowDialogue(rewardedAdNotAvailable);
  } else {
    eng::Log::write("Internet Not Available");
    ShowDialogue(internetNotAvailable);
  }
  DontRewardUser();
}

void AdController::ShowDialogue(eng::Prefab dialogue) {
  startSequence(ShowDialogueSequence(std::move(dialogue)));
}

// The template is taken by value, so the sequence keeps its own handle while it is suspended.
eng::Sequence AdController::ShowDialogueSequence(eng::Prefab dialogue) {
  if (!dialogue) {
    eng::Log::write("------ Notice dialog template missing ------");
    co_return;
  }
  eng::Ref<eng::SceneObject> copy = eng::instantiate(dialogue);
  co_await eng::WaitSeconds{10};
  // The copy may have been destroyed during the ten seconds, for instance by a scene change; the
  // reference then yields null and nothing is destroyed twice.
  if (eng::SceneObject* o = copy.get()) eng::destroy(o);
}

// ---- decision and receivers

eng::Sequence AdController::DecideForReward(eng::Ref<AdController> self) {
  const float delay = self ? self->delayForGaveReward : 0.25f;
  // An earned-reward callback that arrives after the close still counts if it falls within this
  // wait: with a delay of 0.25, a close at 10.0 s and a reward at 10.1 s end in GaveReward.
  co_await eng::WaitRealtime{delay};
  AdController* ads = self.get();
  if (!ads) co_return;
  // Balances the increment in queueRewardDecision. If the controller is gone, so is the counter,
  // and the early return skips it.
  --ads->decisionsPending_;
  if (AdConstants::sawRewarded)
    ads->GaveReward();
  else
    ads->CancelRewardedAd();
  // Reset only after the event, so handlers can still read the flag, and a later decision does not
  // inherit this reward.
  AdConstants::sawRewarded = false;
  AdConstants::isRewardedAdClosed = false;
}

// Counts the decision as pending before queuing it, and makes sure a dispatcher exists to run it.
void AdController::queueRewardDecision() {
  ++decisionsPending_;
  if (!MainThreadDispatcher::Exists()) ensureDispatcher();
  MainThreadDispatcher::Instance().Enqueue(DecideForReward(eng::Ref<AdController>(this)));
}

// Grants the reward through the receiver in the active scene; other scenes, or a missing receiver,
// do nothing. The pending flags say what was asked for and are not cleared here. Each is read
// after the call before it, so a receiver that clears its flags in GiveRewardAfterAd(true) affects
// the later checks.
void AdController::RewardUser() {
  const std::string scene = eng::Scenes::activeName();
  if (scene == kMenuScene) {
    MenuRewardReceiver* menu = eng::Scenes::findObjectOfType<MenuRewardReceiver>();
    if (!menu) return;
    if (menu->RewardVideoCoins) menu->GiveRewardAfterAd(true);
    if (menu->RewardUnlockLevel) menu->GiveRewardAfterAd(true);
    if (menu->RewardVideoCharacter) menu->GiveRewardAfterAd(true);
  } else if (scene == kGameplayScene) {
    GameplayRewardReceiver* hud = eng::Scenes::findObjectOfType<GameplayRewardReceiver>();
    if (hud && hud->Reward2x) hud->GiveRewardInGamePlayAfterAd(true);
  }
}

// Counterpart of RewardUser that also clears the pending flags. With no flag set it does nothing,
// so it can be called repeatedly.
void AdController::DontRewardUser() {
  const std::string scene = eng::Scenes::activeName();
  if (scene == kMenuScene) {
    MenuRewardReceiver* menu = eng::Scenes::findObjectOfType<MenuRewardReceiver>();
    if (!menu) return;
    // Goes through the flags as pointers to members, so each one is handled alike. With coins and
    // character pending, the receiver is refused twice, once for each.
    for (bool MenuRewardReceiver::*flag :
         {&MenuRewardReceiver::RewardVideoCoins, &MenuRewardReceiver::RewardUnlockLevel,
          &MenuRewardReceiver::RewardVideoCharacter}) {
      if (menu->*flag) {
        // Cleared before the receiver is told, so a refusal triggered from inside that call does
        // not repeat this one.
        menu->*flag = false;
        menu->GiveRewardAfterAd(false);
      }
    }
  } else if (scene == kGameplayScene) {
    GameplayRewardReceiver* hud = eng::Scenes::findObjectOfType<GameplayRewardReceiver>();
    if (hud && hud->Reward2x) {
      hud->Reward2x = false;
      hud->GiveRewardInGamePlayAfterAd(false);
    }
  }
}

// Refreshes the coin display in the menu scene only, and only for the values 0 and 1.
void AdController::updateUI(int value) {
  if (eng::Scenes::activeName() != kMenuScene || (value != 0 && value != 1)) return;
  if (MenuRewardReceiver* menu = eng::Scenes::findObjectOfType<MenuRewardReceiver>()) menu->updateCoins();
}

// ---- SDK callbacks (main thread)

void AdController::Callback_RewardedAdLoaded() {
  eng::Log::write("(------ REWARDED AD LOADED ------");
  // Cleared before afterRewardedLoad(), because the static and interstitial loads released there
  // would otherwise defer themselves again.
  isRewardedAdBeingRequested = false;
  isRewardedAdLoaded = true;
  RewardedAdLoaded();
  canShowAds = true;
  afterRewardedLoad();
}

void AdController::Callback_RewardedAdLoadFailed(const ads::AdError&) {
  eng::Log::write("(------ LOAD FAILED REWARDED AD ------");
  if (rewardedAd) rewardedAd->destroy();
  rewardedAd = nullptr;
  isRewardedAdBeingRequested = false;
  // Set after a failure too: it records that an attempt has finished, while IsRewardedAdAvailable
  // tells whether an ad is ready.
  isRewardedAdLoaded = true;
  RewardedAdLoadFailed();
  // A failed load opens the way for ads as well, since the rewarded interstitial does not depend
  // on this one.
  canShowAds = true;
  afterRewardedLoad();
}

// Continues the first flow with the static ad. Later it releases the waiting static and
// interstitial loads, but only when no rewarded interstitial is still loading, since that load's
// completion does the same.
void AdController::afterRewardedLoad() {
  if (!isFirstAdsFlowdone) {
    RequestAndLoadStaticlAd();
    return;
  }
  if (isRewardedInterstitialAdBeingRequested) return;
  releaseDeferred(AdType::STATIC, AdType::INTERSTITIAL);
}

void AdController::Callback_RewardedAdShowing() {
  eng::Log::write("(------ SHOWING REWARDED AD ------");
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("REWARDED");
  // The history serves only to alternate between the two kinds, so it is kept only if a rewarded
  // interstitial is configured.
  if (!ANDROID_Rewarded_Interstitial.empty())
    AdConstants::previousRewardedAdShown = AdConstants::RewardedAdsShowState::Rewarded;
  RewardedAdShowing();
  isRewardedAdBeingRequested = false;
}

// No close is handled for this show, so the request is ended here through the no-ad path instead
// of a queued decision.
void AdController::Callback_RewardedAdShowingFailed(const ads::AdError&) {
  eng::Log::write("(------ SHOWING FAILED REWARDED AD ------");
  NoRewardedAdAvailable();
  RewardedAdShowingFailed();
  isRewardedAdBeingRequested = false;
}

void AdController::Callback_RewardedAdClosed() {
  eng::Log::write("(------ CLOSED REWARDED AD ------");
  isRewardedAdBeingRequested = false;
  // Notes when the rewarded ad ended, for the limit that spaces later full-screen ads from it.
  pacing.rewardedClosed(eng::Time::realtimeSinceStartup());
  // The outcome is not read here, because the reward callback may still be on its way.
  queueRewardDecision();
}

// Records the reward without granting it. DecideForReward reads sawRewarded after the close and
// raises the event.
void AdController::Callback_RewardedAdEarnedReward(const ads::Reward&) {
  log("------ WATCHED REWARDED AD ------");
  AdConstants::sawRewarded = true;
  AdConstants::sawCompleteRewardedAd = true;
}

void AdController::Callback_RewardedAdPaidEvent(const ads::AdValue& value) {
  eng::Log::write("(------ PAID EVENT REWARDED AD ------");
  reportPaid(adTypeName(AdType::REWARDED), rewardedAd, value);
}

void AdController::Callback_RewardedInterstitialAdLoaded() {
  eng::Log::write("(------ REWARDED INTERSTITIAL AD LOADED ------");
  isRewardedInterstitialLoaded = true;
  isRewardedInterstitialAdBeingRequested = false;
  RewardedInterstitialAdLoaded();
  afterRewardedInterstitialLoad();
}

// Leaves no ad behind and then follows the same steps as a successful load, so waiting loads are
// released either way.
void AdController::Callback_RewardedInterstitialAdLoadFailed(const ads::AdError&) {
  eng::Log::write("(------ LOAD FAILED REWARDED INTERSTITIAL AD ------");
  if (rewardedInterstitialAd) rewardedInterstitialAd->destroy();
  rewardedInterstitialAd = nullptr;
  isRewardedInterstitialLoaded = true;
  isRewardedInterstitialAdBeingRequested = false;
  RewardedInterstitialAdLoadFailed();
  afterRewardedInterstitialLoad();
}

// The first completed load of this kind ends the first flow and allows ads. It returns without
// releasing anything, since loads are queued only once that flow is over.
void AdController::afterRewardedInterstitialLoad() {
  if (!isFirstAdsFlowdone) {
    isFirstAdsFlowdone = true;
    canShowAds = true;
    return;
  }
  if (isRewardedAdBeingRequested) return;
  releaseDeferred(AdType::STATIC, AdType::INTERSTITIAL);
}

void AdController::Callback_RewardedInterstitialAdShowing() {
  eng::Log::write("(------ SHOWING REWARDED INTERSTITIAL AD ------");
  if (TessikAnalysisManager* a = analytics()) a->AdAnalysis("REWARDED_INTERSTITIAL");
  // From here on, if both kinds are loaded, the next choice goes to the rewarded ad.
  AdConstants::previousRewardedAdShown = AdConstants::RewardedAdsShowState::RewardedInterstitial;
  RewardedInterstitialAdShowing();
  isRewardedInterstitialAdBeingRequested = false;
}

void AdController::Callback_RewardedInterstitialAdShowingFailed(const ads::AdError&) {
  eng::Log::write("(------ SHOWING FAILED REWARDED INTERSTITIAL AD ------");
  NoRewardedAdAvailable();
  RewardedInterstitialAdShowingFailed();
  isRewardedInterstitialAdBeingRequested = false;
  // The ad is dropped after a failed show, so a later request does not pick it again.
  rewardedInterstitialAd = nullptr;
}

void AdController::Callback_RewardedInterstitialAdClosed() {
  eng::Log::write("(------ CLOSED REWARDED INTERSTITIAL AD ------");
  isRewardedInterstitialAdBeingRequested = false;
  pacing.rewardedClosed(eng::Time::realtimeSinceStartup());
  AdConstants::fullScreenAdClosed();
  queueRewardDecision();
  // Each ad is shown once. Dropping it does not disturb the queued decision, which relies on
  // sawRewarded and not on the ad.
  rewardedInterstitialAd = nullptr;
}

void AdController::Callback_RewardedInterstitialAdPaidEvents(const ads::AdValue& value) {
  eng::Log::write("(------ PAID EVENT REWARDED INTERSTITIAL AD ------");
  reportPaid(adTypeName(AdType::REWARDED_INTERSTITIAL), rewardedInterstitialAd, value);
}

// Same record as for the rewarded ad: both kinds share one flag, which is why it is reset before
// each show.
void AdController::Callback_RewardedInterstitialAdEarnedReward(const ads::Reward&) {
  log("------ WATCHED REWARDED INTERSTITIAL AD ------");
  AdConstants::sawRewarded = true;
  AdConstants::sawCompleteRewardedAd = true;
}

}  // namespace gb
