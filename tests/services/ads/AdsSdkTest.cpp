// The simulated ads SDK with its callbacks on the main thread: initialization, loads and their
// failures, the test ads on screen with focus and input blocking, rewards, paid events, banners.
#include <gtest/gtest.h>

#include <optional>

#include "AdsFixture.h"
#include "engine/core/Component.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiSystem.h"
#include "services/ads/AppOpenAd.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/RewardedInterstitialAd.h"

namespace gbtest {
namespace {

namespace ads = services::ads;
namespace ui = eng::ui;
using ads::FullScreenFormat;

// Notes changes of focus, not the state at the start: showing an ad adds false and closing it adds
// true.
class FocusProbe final : public eng::Component {
 public:
  std::vector<bool> changes;
  void onApplicationFocus(bool hasFocus) override { changes.push_back(hasFocus); }
};

// Records every callback of an interstitial (and its last error) by name.
void record(ads::InterstitialAd& ad, CallbackLog& log, std::optional<ads::AdError>* lastError = nullptr) {
  // The handlers stay on the ad and refer to log and lastError directly, so both must outlive
  // every callback the ad can still deliver.
  ad.onLoaded.add([&log] { log.add("loaded"); });
  ad.onFailedToLoad.add([&log, lastError](const ads::AdError& e) {
    log.add("failedToLoad");
    // Load and show failures share this slot; the later one overwrites the earlier.
    if (lastError) *lastError = e;
  });
  ad.onOpening.add([&log] { log.add("opening"); });
  ad.onFailedToShow.add([&log, lastError](const ads::AdError& e) {
    log.add("failedToShow");
    if (lastError) *lastError = e;
  });
  ad.onClosed.add([&log] { log.add("closed"); });
  ad.onPaid.add([&log](const ads::AdValue&) { log.add("paid"); });
}

void record(ads::RewardedAd& ad, CallbackLog& log) {
  // Failed loads are not recorded here; one would show up as a missing "loaded".
  ad.onLoaded.add([&log] { log.add("loaded"); });
  ad.onOpening.add([&log] { log.add("opening"); });
  ad.onFailedToShow.add([&log](const ads::AdError&) { log.add("failedToShow"); });
  ad.onClosed.add([&log] { log.add("closed"); });
  ad.onEarnedReward.add([&log](const ads::Reward&) { log.add("reward"); });
  ad.onPaid.add([&log](const ads::AdValue&) { log.add("paid"); });
}

using Names = std::vector<std::string>;

class AdsSdk : public AdsTest {};

// ---- initialization

TEST_F(AdsSdk, InitializationReportsEveryAdapterAfterItsLatency) {
  ads::AdsConfig config = testConfig();
  config.initLatencySeconds = 0.5;
  // Latency scale 1 makes the configured 0.5 s count; the fixture's default of 0 would finish at
  // once.
  installAds(config, true, 1);
  ads::setRequestConfiguration({{"SIMULATOR", "test-device-7"}, ads::ChildDirectedTreatment::Unspecified});

  std::optional<ads::InitializationStatus> status;
  ads::initialize([&](const ads::InitializationStatus& s) { status = s; });
  runFor(0.45);
  // Waits until the worker has done all that is due, so the checks below show that completion is
  // not due yet, not that the thread is lagging.
  ASSERT_TRUE(ads::waitForIdle(10s));
  EXPECT_FALSE(status) << "completion came before the initialization latency";
  EXPECT_FALSE(ads::isInitialized());
  // 0.45 s and 0.1 s make 0.55 s, just past the 0.5 s latency.
  runFor(0.1);  // the latency is on the runtime's clock: the frame that reaches it delivers

  ASSERT_TRUE(status);
  EXPECT_TRUE(ads::isInitialized());
  std::vector<std::pair<std::string, ads::AdapterState>> adapters;
  for (const auto& [name, s] : status->adapterStatusMap()) adapters.emplace_back(name, s.state);
  const std::vector<std::pair<std::string, ads::AdapterState>> expected = {
      {"com.gearbolt.ads.SimulatedNetwork", ads::AdapterState::Ready},
      {"com.gearbolt.ads.mediation.BoltExchangeAdapter", ads::AdapterState::Ready},
      {"com.gearbolt.ads.mediation.LanternMediaAdapter", ads::AdapterState::NotReady},
  };
  // With equal sizes and every expected pair found, the two lists match whatever order the map
  // gives.
  EXPECT_EQ(adapters.size(), expected.size());
  for (const auto& e : expected)
    EXPECT_NE(std::find(adapters.begin(), adapters.end(), e), adapters.end()) << e.first;
  EXPECT_EQ(ads::requestConfiguration().testDeviceIds, (Names{"SIMULATOR", "test-device-7"}));
  EXPECT_EQ(ads::requestConfiguration().childDirectedTreatment, ads::ChildDirectedTreatment::Unspecified);
}

// ---- loads

// Loads 40 interstitials of a unit filled at `rate`; once delivered, the outcome of each: '+'
// filled, '0' no fill.
std::shared_ptr<std::string> fills(std::vector<std::shared_ptr<ads::InterstitialAd>>& keep, double rate) {
  // A '?' left over means that no callback arrived, and '!' marks an error other than no fill. The
  // string is shared with the handlers because the outcomes come after this function has returned.
  auto outcome = std::make_shared<std::string>(40, '?');
  for (int i = 0; i < 40; ++i) {
    // std::to_string(0.5) gives "0.500000", so the unit is "unit/0.500000"; the test builds its
    // configuration keys with the same call.
    auto ad = ads::InterstitialAd::create("unit/" + std::to_string(rate));
    ad->onLoaded.add([outcome, i] { (*outcome)[i] = '+'; });
    ad->onFailedToLoad.add([outcome, i](const ads::AdError& e) {
      (*outcome)[i] = e.code == ads::AdErrorCode::NoFill ? '0' : '!';
    });
    ad->load(ads::AdRequest{});
    // The caller owns the ads from here on: they stay alive until delivery and can be inspected
    // afterwards.
    keep.push_back(ad);
  }
  return outcome;
}

TEST_F(AdsSdk, LoadsFillByTheUnitsRateAndTheSeed) {
  ads::AdsConfig config = testConfig();
  for (double rate : {0.0, 0.5, 1.0}) {
    ads::UnitConfig unit = config.defaultUnit;
    unit.fillRate = rate;
    config.units["unit/" + std::to_string(rate)] = unit;
  }
  installAds(config);
  std::vector<std::shared_ptr<ads::InterstitialAd>> keep;
  auto none = fills(keep, 0.0), half = fills(keep, 0.5), all = fills(keep, 1.0);
  settle();
  EXPECT_EQ(*none, std::string(40, '0'));
  EXPECT_EQ(*all, std::string(40, '+'));
  const auto filled = std::count(half->begin(), half->end(), '+');
  // Fills and no-fills must add up to 40, which rules out '?' and '!'.
  EXPECT_EQ(std::count(half->begin(), half->end(), '0'), 40 - filled) << *half;
  // Half of 40 is 20. The wide bounds, 11 to 29, allow for chance, yet exclude a rate that is
  // ignored.
  EXPECT_GT(filled, 10) << *half;
  EXPECT_LT(filled, 30) << *half;
  // The adapter's name must be present on exactly those ads that were filled.
  for (const auto& ad : keep)
    EXPECT_EQ(ad->isLoaded(), ad->responseInfo().mediationAdapterClassName == "com.test.FillAdapter");

  // A restart starts the SDK afresh with the same seed: the same loads fill the same way.
  restart();
  keep.clear();
  // The unfilled loads are repeated first so that the 0.5 loads take the same places in the load
  // order as before. Those at 1.0 came after them and can be left out.
  fills(keep, 0.0);
  auto again = fills(keep, 0.5);
  settle();
  EXPECT_EQ(*again, *half);
}

TEST_F(AdsSdk, EveryFormatFailsToLoadWithANetworkErrorWhileUnreachable) {
  installAds();
  struct Result {
    std::optional<ads::AdError> error;
    bool loaded = false;
  };
  Result interstitial, rewarded, banner, rewardedInterstitial, appOpen;
  // The handlers write to the results above by reference, so settle() runs inside this function to
  // deliver them before it returns.
  auto loadAll = [&] {
    auto i = ads::InterstitialAd::create("u/interstitial");
    i->onLoaded.add([&] { interstitial.loaded = true; });
    i->onFailedToLoad.add([&](const ads::AdError& e) { interstitial.error = e; });
    i->load({});
    auto r = ads::RewardedAd::create("u/rewarded");
    r->onLoaded.add([&] { rewarded.loaded = true; });
    r->onFailedToLoad.add([&](const ads::AdError& e) { rewarded.error = e; });
    r->load({});
    auto b = ads::BannerView::create("u/banner", ads::AdSize::banner(), ads::AdPosition::Bottom);
    b->onLoaded.add([&] { banner.loaded = true; });
    b->onFailedToLoad.add([&](const ads::AdError& e) { banner.error = e; });
    b->load({});
    // The formats loaded by a static call report once through a callback: an ad on success, an
    // error otherwise.
    ads::RewardedInterstitialAd::load("u/ri", {}, [&](auto ad, std::optional<ads::AdError> e) {
      rewardedInterstitial.loaded = ad != nullptr;
      rewardedInterstitial.error = e;
    });
    ads::AppOpenAd::load("u/open", eng::ScreenOrientation::LandscapeLeft, {},
                         [&](auto ad, std::optional<ads::AdError> e) {
                           appOpen.loaded = ad != nullptr;
                           appOpen.error = e;
                         });
    settle();
    // A banner has no size until it has loaded.
    EXPECT_EQ(b->widthInPixels(), banner.loaded ? 320 : 0);
    // shared_ptr<void> holds ads of different types in one list and still destroys each one
    // properly.
    return std::vector<std::shared_ptr<void>>{i, r, b};
  };

  eng::Web::setReachability(eng::NetworkReachability::NotReachable);
  auto held = loadAll();
  for (Result* r : {&interstitial, &rewarded, &banner, &rewardedInterstitial, &appOpen}) {
    EXPECT_FALSE(r->loaded);
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->code, ads::AdErrorCode::NetworkError) << r->error->toString();
    // No adapter served the request, so none may be named.
    EXPECT_TRUE(r->error->responseInfo.mediationAdapterClassName.empty());
    *r = {};
  }

  // Mobile data counts as reachable just as the fixture's local network does. The results were
  // reset above, so nothing from the failed round can pass for a new outcome.
  eng::Web::setReachability(eng::NetworkReachability::ReachableViaCarrierDataNetwork);
  held = loadAll();
  for (Result* r : {&interstitial, &rewarded, &banner, &rewardedInterstitial, &appOpen}) {
    EXPECT_TRUE(r->loaded);
    EXPECT_FALSE(r->error);
  }
}

// ---- the test ad on screen

TEST_F(AdsSdk, AShownInterstitialCoversTheGameTakesFocusAndInputUntilClosed) {
  installAds();
  int plays = 0;
  FocusProbe* focus = nullptr;
  loadScene("Menu", [&] {
    auto* canvas = ui::makeCanvas("Canvas", 10);
    // The button fills the canvas, so a tap at its centre would count a play unless input is
    // blocked.
    ui::makeButton(canvas, "Play", ui::Place::fill(), "PLAY")->onClick.addListener([&] { ++plays; });
    focus = eng::SceneObject::create("Probe")->addComponent<FocusProbe>();
  });
  CallbackLog calls;
  auto ad = ads::InterstitialAd::create("u/interstitial");
  record(*ad, calls);
  ad->load({});
  settle();
  ASSERT_TRUE(ad->isLoaded());

  ad->show();
  // Screen, focus and input block change within show() itself; the callbacks follow with the next
  // frame. Code after show() therefore already finds the game covered.
  EXPECT_EQ(ads::fullScreenFormat(), FullScreenFormat::Interstitial);
  EXPECT_FALSE(ad->isLoaded()) << "a shown ad is used up";
  EXPECT_EQ(focus->changes, std::vector<bool>{false});
  EXPECT_EQ(rt().system<eng::UiSystem>().inputBlockedReason, "a full-screen ad is on screen");
  step();
  EXPECT_EQ(calls.names(), (Names{"loaded", "opening", "paid"}));

  // The game's UI takes no input, by pointer or by path, and says why.
  tap("Canvas/Play");
  // A click by path bypasses the pointer, so the block has to be checked on this route as well.
  const eng::UiResult click = ui::click("Canvas/Play");
  EXPECT_FALSE(click.ok);
  EXPECT_NE(click.error.find("a full-screen ad is on screen"), std::string::npos) << click.error;
  EXPECT_EQ(plays, 0);

  // The close control shows after the close delay, and works by pointer.
  eng::SceneObject* close = rt().world().findByPath("AdsFullScreen/Backdrop/AdClose");
  ASSERT_NE(close, nullptr);
  // The control exists from the start but is inactive, so the path alone does not tell whether the
  // ad can be closed.
  EXPECT_FALSE(close->activeSelf());
  // testConfig() sets a close delay of 2 s, and 2.05 s is past it.
  runFor(2.05);
  EXPECT_TRUE(close->activeSelf());
  tap("AdsFullScreen/Backdrop/AdClose");

  EXPECT_EQ(ads::fullScreenFormat(), FullScreenFormat::None);
  EXPECT_EQ(focus->changes, (std::vector<bool>{false, true}));
  EXPECT_TRUE(rt().system<eng::UiSystem>().inputBlockedReason.empty());
  step();
  EXPECT_EQ(calls.names(), (Names{"loaded", "opening", "paid", "closed"}));
  // The overlay object must go too: left behind, it could still cover the game's buttons.
  EXPECT_EQ(rt().world().findByPath("AdsFullScreen"), nullptr) << "the overlay is removed";
  // The same tap that was swallowed above now counts, so input has really come back.
  tap("Canvas/Play");
  EXPECT_EQ(plays, 1);
}

struct RewardCase {
  const char* name;
  double watchSeconds;  // of the 4 s countdown, before the close
  // Calls watchToEnd(), which completes the countdown without letting the time pass.
  bool watchToEnd;
  bool earned;
};

TEST_F(AdsSdk, RewardedKindsEarnTheRewardOnlyWhenWatchedToTheEnd) {
  installAds();
  // testConfig() sets a countdown of 4 s: 3.5 s falls short of it, 4.1 s passes it, and the last
  // case skips it through the control.
  const RewardCase cases[] = {
      {"closed at once", 0, false, false},
      {"closed a little early", 3.5, false, false},
      {"watched the whole countdown", 4.1, false, true},
      {"run to the end by the control", 0, true, true},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallbackLog calls;
    auto rewarded = ads::RewardedAd::create("u/rewarded");
    record(*rewarded, calls);
    rewarded->load({});
    settle();
    rewarded->show();
    EXPECT_EQ(ads::fullScreenFormat(), FullScreenFormat::Rewarded);
    // Unlike the interstitial, whose close control stays hidden for 2 s, this one can be closed
    // from the first moment, at the price of the reward.
    EXPECT_TRUE(rt().world().findByPath("AdsFullScreen/Backdrop/AdClose")->activeSelf())
        << "a rewarded ad can be closed early";
    runFor(c.watchSeconds);
    if (c.watchToEnd) EXPECT_TRUE(ads::watchToEnd());
    EXPECT_EQ(ads::fullScreenFormat(), FullScreenFormat::Rewarded)
        << "watched or not, the ad waits for its close";
    EXPECT_TRUE(ads::closeFullScreen());
    settle();
    // The reward comes before "closed", so a game may decide in its close handler whether the
    // player earned it. Paid is reported either way, as it depends on the ad being shown.
    const Names expected = c.earned ? Names{"loaded", "opening", "paid", "reward", "closed"}
                                    : Names{"loaded", "opening", "paid", "closed"};
    EXPECT_EQ(calls.names(), expected);

    // The rewarded interstitial earns through its show callback, the same way.
    int rewards = 0, dismissed = 0;
    std::shared_ptr<ads::RewardedInterstitialAd> ri;
    // The callback is the one place where the loaded ad is handed over, so it is stored for use
    // after settle().
    ads::RewardedInterstitialAd::load("u/ri", {}, [&](auto ad, auto) { ri = ad; });
    settle();
    ASSERT_TRUE(ri);
    ri->onDismissed.add([&] { ++dismissed; });
    // The reward handler belongs to this one show and is not added to the ad as an event.
    ri->show([&](const ads::Reward& r) {
      ++rewards;
      EXPECT_EQ(r.type, "Reward");
    });
    EXPECT_EQ(ads::fullScreenFormat(), FullScreenFormat::RewardedInterstitial);
    runFor(c.watchSeconds);
    if (c.watchToEnd) ads::watchToEnd();
    ads::closeFullScreen();
    settle();
    // Counting, not just noting, also catches a reward that is granted twice.
    EXPECT_EQ(rewards, c.earned ? 1 : 0);
    EXPECT_EQ(dismissed, 1);
  }
}

struct ShowFailure {
  const char* name;
  // Brings about the failure. It gets the pointer by reference so that a case can put another ad
  // in place of the loaded one.
  std::function<void(std::shared_ptr<ads::InterstitialAd>&)> arrange;
  ads::AdErrorCode code;
};

TEST_F(AdsSdk, AShowThatCannotReachTheScreenFailsWithItsReason) {
  ads::AdsConfig config = testConfig();
  ads::UnitConfig failing = config.defaultUnit;
  // A rate of 1 makes the show fail each time, so the case does not depend on the seed.
  failing.showFailureRate = 1;
  config.units["u/failing"] = failing;
  installAds(config);
  // Declared outside the cases so that the ad stays alive while it occupies the screen.
  std::shared_ptr<ads::InterstitialAd> other;
  const ShowFailure cases[] = {
      {"failNextShow", [](auto&) { ads::failNextShow(); }, ads::AdErrorCode::InternalError},
      {"the unit's show-failure rate",
       [](auto& ad) {
         ad = ads::InterstitialAd::create("u/failing");
         ad->load({});
       },
       ads::AdErrorCode::InternalError},
      {"not loaded", [](auto& ad) { ad = ads::InterstitialAd::create("u/fresh"); },
       ads::AdErrorCode::AdNotReady},
      {"shown before",
       [](auto& ad) {
         // Shows the ad and closes it at once, which leaves it used up.
         ad->show();
         ads::closeFullScreen();
       },
       ads::AdErrorCode::AdAlreadyUsed},
      {"another ad on screen",
       [&](auto&) {
         other = ads::InterstitialAd::create("u/other");
         other->load({});
         ASSERT_TRUE(ads::waitForIdle(10s));
         step();
         other->show();
       },
       ads::AdErrorCode::AnotherAdShowing},
  };
  for (const ShowFailure& c : cases) {
    SCOPED_TRACE(c.name);
    auto ad = ads::InterstitialAd::create("u/interstitial");
    ad->load({});
    settle();
    c.arrange(ad);
    // Finishes loads begun by the case and delivers callbacks of an earlier show, before anything
    // is recorded.
    settle();
    // None in the first four cases and Interstitial in the last, where the other ad must stay on
    // screen.
    const FullScreenFormat before = ads::fullScreenFormat();
    const bool focused = rt().focused();
    CallbackLog calls;
    std::optional<ads::AdError> error;
    // Attached only now: in the "shown before" case, earlier handlers would also log the first
    // show.
    record(*ad, calls, &error);
    ad->show();
    settle();
    EXPECT_EQ(calls.names(), Names{"failedToShow"});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, c.code) << error->toString();
    EXPECT_EQ(ads::fullScreenFormat(), before) << "nothing new on screen";
    EXPECT_EQ(rt().focused(), focused);
    // The other cases end with no loaded ad: the failed show used it up, or there was none to
    // begin with. An ad refused because of another can be shown later without a new load.
    EXPECT_EQ(ad->isLoaded(), c.code == ads::AdErrorCode::AnotherAdShowing)
        << "refused for another ad, it stays loaded";
    // Takes the other ad off the screen so that it cannot make the next case fail for the wrong
    // reason.
    ads::closeFullScreen();
    settle();
  }
  // failNextShow failed one show only.
  auto ad = ads::InterstitialAd::create("u/interstitial");
  // No setup besides the load: if failNextShow() were still in force, this show would fail.
  ad->load({});
  settle();
  ad->show();
  EXPECT_EQ(ads::fullScreenFormat(), FullScreenFormat::Interstitial);
}

TEST_F(AdsSdk, PaidEventsCarryMicrosCurrencyAndPrecisionAndTheServingAdapter) {
  ads::AdsConfig config = testConfig();
  config.currencyCode = "EUR";
  config.precision = ads::PrecisionType::Precise;
  ads::UnitConfig unit = config.defaultUnit;
  // Equal ends of the range make the value exact; the banner keeps the range of 1000 to 2000.
  unit.minPaidMicros = unit.maxPaidMicros = 4000;
  unit.adapterClassName = "com.test.mediation.PaidAdapter";
  config.units["u/paid"] = unit;
  installAds(config);

  std::vector<ads::AdValue> values;
  auto ad = ads::InterstitialAd::create("u/paid");
  ad->onPaid.add([&](const ads::AdValue& v) { values.push_back(v); });
  auto banner = ads::BannerView::create("u/banner", ads::AdSize::banner(), ads::AdPosition::Top);
  banner->onPaid.add([&](const ads::AdValue& v) { values.push_back(v); });
  ad->load({});
  // Hidden before the load, so the banner loads without appearing and makes no impression yet.
  banner->hide();
  banner->load({});
  settle();
  step();
  EXPECT_TRUE(values.empty()) << "a hidden banner earns nothing, an ad not shown neither";
  EXPECT_EQ(ad->responseInfo().mediationAdapterClassName, "com.test.mediation.PaidAdapter");
  // Known before either is shown: the serving adapter comes with the load, not with the paid
  // event.
  EXPECT_EQ(banner->responseInfo().mediationAdapterClassName, "com.test.FillAdapter");
  EXPECT_FALSE(ad->responseInfo().responseId.empty());

  // The interstitial is shown first, so values[0] is its event and values[1] the banner's.
  ad->show();
  banner->show();
  step();
  settle();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].valueMicros, 4000);
  EXPECT_GE(values[1].valueMicros, 1000);
  EXPECT_LE(values[1].valueMicros, 2000);
  for (const ads::AdValue& v : values) {
    // Currency and precision are set for the whole configuration, so both formats carry them.
    EXPECT_EQ(v.currencyCode, "EUR");
    EXPECT_EQ(v.precision, ads::PrecisionType::Precise);
  }
  EXPECT_STREQ(ads::precisionName(values[0].precision), "Precise");
  // Both ads stay on screen for another second without earning again.
  runFor(1);
  EXPECT_EQ(values.size(), 2u) << "one paid event per impression";
}

// ---- banners

struct BannerCase {
  const char* name;
  ads::AdSize size;
  ads::AdPosition position;
  ads::BannerKind kind;
  eng::Rect rect;  // on a 1280 x 720 screen at 320 dpi (2 pixels a unit; 360 units high)
};

TEST_F(AdsSdk, BannersAreDrawnAtTheirPositionAndPixelSizeWhileShown) {
  // Set before any banner is made, as the pixel sizes below depend on it.
  rt().system<eng::PlatformSystem>().dpi = 320;
  installAds();
  // At 2 pixels a unit, the 640 x 100 standard banner is 320 x 50 units: centred, x is (1280 -
  // 640) / 2 = 320, and at the bottom y is 720 - 100 = 620. The 600 x 500 rectangle is centred
  // both ways, at (340, 110). The adaptive one is 108 pixels high, so at the bottom it starts at
  // 720 - 108 = 612; at full width, its right alignment still gives x = 0.
  const BannerCase cases[] = {
      {"standard at the bottom",
       ads::AdSize::banner(),
       ads::AdPosition::Bottom,
       ads::BannerKind::Standard,
       {320, 620, 640, 100}},
      {"smart at the top",
       ads::AdSize::smartBanner(),
       ads::AdPosition::Top,
       ads::BannerKind::Standard,
       {0, 0, 1280, 64}},
      {"medium rectangle in the centre",
       ads::AdSize::mediumRectangle(),
       ads::AdPosition::Center,
       ads::BannerKind::MediumRectangle,
       {340, 110, 600, 500}},
      {"adaptive for the full width, bottom right",
       ads::AdSize::landscapeAnchoredAdaptive(ads::AdSize::kFullWidth),
       ads::AdPosition::BottomRight,
       ads::BannerKind::Adaptive,
       {0, 612, 1280, 108}},
      {"adaptive for 300 units, top left",
       ads::AdSize::landscapeAnchoredAdaptive(300),
       ads::AdPosition::TopLeft,
       ads::BannerKind::Adaptive,
       {0, 0, 600, 108}},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallbackLog calls;
    auto view = ads::BannerView::create("u/banner", c.size, c.position);
    view->onLoaded.add([&] { calls.add("loaded"); });
    view->onOpening.add([&] { calls.add("opening"); });
    EXPECT_EQ(view->widthInPixels(), 0);
    EXPECT_EQ(view->heightInPixels(), 0);
    view->load({});
    // load() only starts the request; the banner appears by itself once loaded, without a call to
    // show().
    EXPECT_FALSE(ads::bannerShown(c.kind)) << "not before it has loaded";
    settle();
    EXPECT_TRUE(ads::bannerShown(c.kind));
    EXPECT_EQ(view->widthInPixels(), c.rect.width);
    EXPECT_EQ(view->heightInPixels(), c.rect.height);
    // The object is named after the kind. The standard and smart cases share one name, so each
    // round has to remove its banner before the next looks it up.
    const std::string path = std::string("AdsBanners/Banner-") + ads::bannerKindName(c.kind);
    eng::SceneObject* bar = rt().world().findByPath(path);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(eng::uiSpaceOf(*bar).rect, c.rect);
    // Compares just the first 7 characters, the mark of a test ad; the rest of the text is free.
    EXPECT_EQ(ui::text(path).value.substr(0, 7), "Test Ad");

    tap(path);  // a click on a banner opens its overlay
    step();
    EXPECT_EQ(calls.names(), (Names{"loaded", "opening"}));

    view->hide();
    // The shown state follows hide() at once, while the object on screen is switched off with the
    // next frame.
    EXPECT_FALSE(ads::bannerShown(c.kind));
    step();
    EXPECT_FALSE(bar->activeSelf());
    view->show();
    step();
    EXPECT_TRUE(ads::bannerShown(c.kind));
    EXPECT_TRUE(bar->activeSelf());
    view->destroy();
    EXPECT_FALSE(ads::bannerShown(c.kind));
    // The object takes up to two frames to disappear after destroy(), although the banner already
    // counts as not shown.
    step();
    step();
    EXPECT_EQ(rt().world().findByPath(path), nullptr);
  }
}

TEST_F(AdsSdk, AppOpenLoadsStaticallyAndIsDismissedByTheCloseControl) {
  installAds();
  std::shared_ptr<ads::AppOpenAd> open;
  ads::AppOpenAd::load("u/open", eng::ScreenOrientation::LandscapeLeft, {}, [&](auto ad, auto error) {
    EXPECT_FALSE(error);
    // Keeps the ad beyond the callback; it is shown only after settle() has returned.
    open = ad;
  });
  settle();
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->isLoaded());
  CallbackLog calls;
  // Added after the load and before show(), early enough for every event of the showing.
  open->onPresented.add([&] { calls.add("presented"); });
  open->onDismissed.add([&] { calls.add("dismissed"); });
  open->onPaid.add([&](const ads::AdValue&) { calls.add("paid"); });
  open->show();
  EXPECT_EQ(ads::fullScreenFormat(), FullScreenFormat::AppOpen);
  EXPECT_STREQ(ads::fullScreenFormatName(ads::fullScreenFormat()), "app-open");
  // Ends the ad's countdown, so the close control can be used without waiting out the close delay.
  // The ad itself stays on screen until it is closed.
  EXPECT_TRUE(ads::watchToEnd());
  step();
  // Goes through the same ui::click() that is refused for the game's own buttons while an ad is
  // up.
  EXPECT_TRUE(ui::click("AdsFullScreen/Backdrop/AdClose").ok) << "the ad's control is exempt from the block";
  settle();
  EXPECT_EQ(calls.names(), (Names{"presented", "paid", "dismissed"}));
  EXPECT_TRUE(rt().focused());
}

TEST_F(AdsSdk, ARestartDropsPendingCallbacksAndTheAdOnScreen) {
  ads::AdsConfig config = testConfig();
  config.initLatencySeconds = 0.3;
  ads::UnitConfig slow = config.defaultUnit;
  // Equal ends fix the latency at 0.3 s, so this load is certain to be pending when the restart
  // comes.
  slow.minLatencySeconds = slow.maxLatencySeconds = 0.3;
  config.units["u/slow"] = slow;
  installAds(config, true, 1);  // with latencies, the slow work is pending at the restart
  auto shown = ads::InterstitialAd::create("u/interstitial");
  shown->load({});
  // The ad's unit has no latency, so it is ready at once; the slow work is started only after this
  // point.
  settle();
  ASSERT_TRUE(shown->isLoaded());

  CallbackLog calls;
  ads::initialize([&](const ads::InitializationStatus&) { calls.add("initialized"); });
  auto pending = ads::RewardedAd::create("u/slow");
  pending->onLoaded.add([&] { calls.add("loaded"); });
  pending->load({});
  shown->onOpening.add([&] { calls.add("opening"); });
  // No frame runs between this and the restart, so the opening callback is still waiting and has
  // to be dropped with the rest.
  shown->show();
  ASSERT_EQ(ads::fullScreenFormat(), FullScreenFormat::Interstitial);

  restart();
  // The restart must undo what show() did, or the game would come back unfocused and with its
  // input blocked.
  EXPECT_EQ(ads::fullScreenFormat(), FullScreenFormat::None);
  EXPECT_TRUE(rt().focused());
  EXPECT_TRUE(rt().system<eng::UiSystem>().inputBlockedReason.empty());
  // 0.5 s is beyond the 0.3 s of both the initialization and the slow load, so anything that
  // survived would have arrived.
  runFor(0.5);  // past the latencies of the dropped work
  EXPECT_TRUE(calls.names().empty()) << calls.names().front();
  EXPECT_FALSE(ads::isInitialized());

  // The SDK works as a fresh one after the restart.
  pending->load({});
  // 0.35 s passes the 0.3 s latency again. The ad object and its handler are the ones from before
  // the restart and work on.
  runFor(0.35);
  // Exactly one "loaded": the dropped load does not turn up late beside the new one, and loading
  // does not need initialize() first.
  EXPECT_EQ(calls.names(), Names{"loaded"});
}

}  // namespace
}  // namespace gbtest
