/*
 * Runs a test screen that loads and shows one ad of each format on request and reports progress in
 * a status line. A button starts the loadAndShow coroutine, which requests an ad, waits for the
 * outcome, retries on failure and then shows the ad. SDK callbacks never touch the component: they
 * write to a `Shared` block that they co-own, under its mutex or through its atomic outcome.
 * update() carries the status text from there to the label, and the coroutine polls the outcome.
 */
#include "content/demo/AdsDemo.h"

#include "content/ads/AdUnits.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "services/ads/Ads.h"
#include "services/ads/AppOpenAd.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/RewardedInterstitialAd.h"

namespace content {
namespace ads = services::ads;

namespace {
// Values of `Shared::outcome`: the coroutine waits while it is kLoading, and either of the other
// two ends the wait.
constexpr int kLoading = 0, kLoaded = 1, kFailed = 2;
constexpr int kTries = 3;  // a no-fill is retried, as a game's waterfall would
}  // namespace

void DemoAds::start() {
  if (!ads::installed()) {
    setStatus("No ads SDK in this run");
    return;
  }
  setStatus("Initializing ads");
  // The callback holds the shared block and not `this`, so a completion that arrives after the
  // component is gone still writes to live memory.
  ads::initialize([shared = shared_](const ads::InitializationStatus& status) {
    shared->setStatus("Ads ready: " + std::to_string(status.adapters.size()) + " adapters");
  });
}

void DemoAds::update() {
  // The label is written only here, while callbacks on other threads just store text under the
  // same lock. If two messages arrive between frames, the label shows only the later one.
  std::lock_guard lock(shared_->mutex);
  if (shared_->changed && statusLabel) statusLabel->text = shared_->status;
  shared_->changed = false;
}

// A handle is null until its format has been used, hence the checks. Callbacks that still arrive
// afterwards reach only the shared block.
void DemoAds::onDestroy() {
  if (banner_) banner_->destroy();
  if (interstitial_) interstitial_->destroy();
  if (rewarded_) rewarded_->destroy();
  if (rewardedInterstitial_) rewardedInterstitial_->destroy();
  if (appOpen_) appOpen_->destroy();
}

void DemoAds::Shared::setStatus(std::string text) {
  std::lock_guard lock(mutex);
  status = std::move(text);
  changed = true;
}

// The string passed here selects the branch in loadAndShow and also appears in the status text. It
// must match the comparison there exactly, because an unmatched kind takes the app open branch.
void DemoAds::ShowInterstitial() { startSequence(loadAndShow("interstitial")); }
void DemoAds::ShowRewarded() { startSequence(loadAndShow("rewarded")); }
void DemoAds::ShowRewardedInterstitial() { startSequence(loadAndShow("rewarded interstitial")); }
void DemoAds::ShowAppOpen() { startSequence(loadAndShow("app open")); }
void DemoAds::Back() { eng::Scenes::load("Demo"); }

// The first press creates and loads the banner; later presses reuse that same view and only flip
// its visibility. It does not consult `busy_`, so the banner can be toggled while another format
// is loading.
void DemoAds::ToggleBanner() {
  if (!banner_) {
    banner_ = ads::BannerView::create(ad_units::kBanner, ads::AdSize::banner(), ads::AdPosition::Bottom);
    banner_->onLoaded.add([shared = shared_] { shared->setStatus("Banner loaded"); });
    banner_->onFailedToLoad.add(
        [shared = shared_](const ads::AdError& e) { shared->setStatus("Banner failed: " + e.message); });
    banner_->load(ads::AdRequest{});
    setStatus("Loading a banner");
  } else if (banner_->isShown()) {
    banner_->hide();
    setStatus("Banner hidden");
  } else {
    banner_->show();
    setStatus("Banner shown");
  }
}

// `kind` is taken by value so that it lives in the coroutine's frame across the wait; a reference
// to the caller's temporary would dangle after the first suspension.
eng::Sequence DemoAds::loadAndShow(std::string kind) {
  // A press during a load ends here at once, so two runs never share the one outcome or replace
  // each other's handles while loading.
  if (busy_) co_return;
  busy_ = true;
  // Static loads hand their ad to the completion on the SDK's thread; it lands here first.
  auto rewardedInterstitial = std::make_shared<std::shared_ptr<ads::RewardedInterstitialAd>>();
  auto appOpen = std::make_shared<std::shared_ptr<ads::AppOpenAd>>();
  std::shared_ptr<Shared> shared = shared_;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    // Reset before the request goes out. Otherwise the second try would still see kFailed from the
    // first and stop waiting immediately, or a quick completion could be overwritten.
    shared->outcome.store(kLoading);
    setStatus("Loading " + kind + (attempt > 1 ? " (try " + std::to_string(attempt) + ")" : ""));
    // The text is set before the outcome, so the waiting coroutine cannot move on and then have
    // its "Loading ... (try 2)" overwritten by this older failure.
    auto failed = [shared](const ads::AdError& e) {
      shared->setStatus("Load failed: " + e.message);
      shared->outcome.store(kFailed);
    };
    auto loaded = [shared] { shared->outcome.store(kLoaded); };
    if (kind == "interstitial") {
      // The ad left from an earlier try or an earlier press is destroyed before its handle is
      // replaced.
      if (interstitial_) interstitial_->destroy();
      interstitial_ = ads::InterstitialAd::create(ad_units::kInterstitial);
      interstitial_->onLoaded.add(loaded);
      interstitial_->onFailedToLoad.add(failed);
      interstitial_->onClosed.add([shared] { shared->setStatus("Interstitial closed"); });
      interstitial_->load(ads::AdRequest{});
    } else if (kind == "rewarded") {
      if (rewarded_) rewarded_->destroy();
      rewarded_ = ads::RewardedAd::create(ad_units::kRewarded);
      rewarded_->onLoaded.add(loaded);
      rewarded_->onFailedToLoad.add(failed);
      rewarded_->onEarnedReward.add([shared](const ads::Reward& r) {
        shared->setStatus("Reward earned: " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
      });
      rewarded_->onClosed.add([shared] { shared->setStatus("Rewarded closed"); });
      rewarded_->load(ads::AdRequest{});
    } else if (kind == "rewarded interstitial") {
      ads::RewardedInterstitialAd::load(
          ad_units::kRewardedInterstitial, ads::AdRequest{},
          [rewardedInterstitial, failed, loaded](std::shared_ptr<ads::RewardedInterstitialAd> ad,
                                                 std::optional<ads::AdError> error) {
            // On an error the holder stays empty, which is fine because it is read only after
            // kLoaded.
            if (error) return failed(*error);
            *rewardedInterstitial = std::move(ad);
            // Signalled after the ad is stored: the atomic outcome makes the pointer visible to
            // the coroutine once it reads kLoaded.
            loaded();
          });
    } else {
      ads::AppOpenAd::load(
          ad_units::kAppOpen, eng::Screen::orientation(), ads::AdRequest{},
          [appOpen, failed, loaded](std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::AdError> error) {
            if (error) return failed(*error);
            *appOpen = std::move(ad);
            loaded();
          });
    }
    co_await eng::WaitUntil{[shared] { return shared->outcome.load() != kLoading; }};
    // With kTries at 3, two failures followed by a success leave the loop on attempt 3; three
    // failures run it out with the outcome still kFailed.
    if (shared->outcome.load() == kLoaded) break;
  }
  // Cleared before the early return, so a run whose tries all failed does not block the next
  // press. The label then keeps the last failure message.
  busy_ = false;
  if (shared->outcome.load() != kLoaded) co_return;
  setStatus("Showing " + kind);
  // Used only by the rewarded interstitial, which takes its reward handler in show(); the rewarded
  // ad had its handler attached when it was created.
  auto earned = [shared](const ads::Reward& r) {
    shared->setStatus("Reward earned: " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
  };
  if (kind == "interstitial") {
    interstitial_->show();
  } else if (kind == "rewarded") {
    rewarded_->show();
  } else if (kind == "rewarded interstitial") {
    // Kept in the member so that the ad outlives this coroutine's holder and onDestroy can reach
    // it.
    rewardedInterstitial_ = *rewardedInterstitial;
    rewardedInterstitial_->onDismissed.add([shared] { shared->setStatus("Rewarded interstitial closed"); });
    rewardedInterstitial_->show(earned);
  } else {
    appOpen_ = *appOpen;
    // Attached before show(), so the dismissal cannot be missed.
    appOpen_->onDismissed.add([shared] { shared->setStatus("App open closed"); });
    appOpen_->show();
  }
}

namespace {

using eng::ui::Place;

void buildAdsDemo() {
  eng::UiCanvas* canvas = eng::ui::makeCanvas("Canvas");
  auto* panel = eng::ui::makePanel(canvas, "AdsPanel", Place::fill(), {0.1f, 0.12f, 0.2f, 1});
  auto* demo = panel->gameObject().addComponent<DemoAds>();
  eng::ui::makeText(panel, "Heading", Place::at({0.5f, 0}, {0, 50}, {900, 80}), "Test ads", 56, {1, 1, 1, 1})
      ->bold = true;
  demo->statusLabel = eng::ui::makeText(panel, "AdsStatus", Place::at({0.5f, 0}, {0, 130}, {1000, 40}), "",
                                        28, {0.85f, 0.9f, 1, 1});
  // Pairs each button with a member function, so one loop can create and wire them all.
  struct Entry {
    const char* name;
    const char* label;
    void (DemoAds::*op)();
  } entries[] = {
      {"InterstitialButton", "Interstitial", &DemoAds::ShowInterstitial},
      {"RewardedButton", "Rewarded", &DemoAds::ShowRewarded},
      {"RewardedInterstitialButton", "Rewarded interstitial", &DemoAds::ShowRewardedInterstitial},
      {"AppOpenButton", "App open", &DemoAds::ShowAppOpen},
      {"BannerButton", "Banner on/off", &DemoAds::ToggleBanner},
      {"BackButton", "Back", &DemoAds::Back},
  };
  // The bound must equal the number of entries above.
  for (int i = 0; i < 6; ++i) {
    const int row = i / 3, column = i % 3;  // two rows of three
    // Columns 0, 1 and 2 give x = -380, 0 and 380. Entry 4 is row 1, column 1, so it lands at (0,
    // 390). Buttons of 340 by 100 leave gaps of 40 across and 30 down.
    const float x = static_cast<float>(column - 1) * 380.0f;
    const float y = 260.0f + static_cast<float>(row) * 130.0f;
    auto* b = eng::ui::makeButton(panel, entries[i].name, Place::at({0.5f, 0}, {x, y}, {340, 100}),
                                  entries[i].label, {0.3f, 0.55f, 0.95f, 1});
    b->onClick.add(demo, entries[i].op);
  }
}

}  // namespace

void registerAdsDemoScene(eng::Runtime& runtime) { runtime.world().registerScene("AdsDemo", buildAdsDemo); }

}  // namespace content
