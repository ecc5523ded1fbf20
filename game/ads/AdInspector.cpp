/*
 * Builds three plain-text diagnostic pages about the ad manager and draws them in an on-screen
 * panel, whose buttons can also force one mediation adapter or test one ad kind. The page builders
 * read the AdController instance, the AdConstants flags and the ads service afresh on each call,
 * and return a short notice when there is no manager. onGui draws what report() gives for the
 * current page and sends clicks to forceAdapter and testKind. A tested static, interstitial or
 * app-open ad that cannot show at once goes into waitingToShow_, which update() keeps retrying.
 */
#include "game/ads/AdInspector.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiCanvas.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdController.h"
#include "game/analytics/PrivacyConsent.h"
#include "services/ads/Ads.h"
#include "services/ads/AppOpenAd.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/RewardedInterstitialAd.h"

namespace gb {
namespace {

using services::ads::FullScreenFormat;

const char* yesNo(bool value) { return value ? "yes" : "no"; }
const char* onOff(bool value) { return value ? "on" : "off"; }

// A reference that resolves to null counts as inactive, so a missing counter panel prints as off.
bool activeObject(const eng::Ref<eng::SceneObject>& object) {
  const eng::SceneObject* o = object.get();
  return o && o->activeInHierarchy();
}

// The service is asked for its format only once it is installed; before that the pages see None.
FullScreenFormat formatOnScreen() {
  return services::ads::installed() ? services::ads::fullScreenFormat() : FullScreenFormat::None;
}

// One full-screen kind as the inspector sees it.
struct FullScreenView {
  const char* name;
  const services::ads::FullScreenAd* ad;
  // The manager's own request flag, printed beside the state so that a mismatch between flag and
  // ad object stays visible.
  bool requested;
  const bool* loadedFlag;  // none for the app-open kind, which keeps no such flag
  bool onScreen;
  bool counting;
};

// The first match wins, so an ad on screen never reads as counting or ready. Counting also needs a
// loaded ad or a pending request, because both rewarded kinds are given the same counter flag:
// with that counter on, a loaded rewarded ad reads "counting", while a rewarded interstitial with
// no ad and no request reads "empty".
std::string stateOf(const FullScreenView& v) {
  const bool ready = v.ad && v.ad->isLoaded();
  if (v.onScreen) return "on screen";
  if (v.counting && (ready || v.requested)) return "counting";
  if (ready) return "ready";
  if (v.requested) return "loading";
  return v.ad ? "empty (spent ad object)" : "empty";
}

void writeKind(std::ostringstream& out, const FullScreenView& v) {
  out << v.name << ": " << stateOf(v) << "  [requested " << yesNo(v.requested);
  if (v.loadedFlag) out << ", loaded flag " << yesNo(*v.loadedFlag);
  out << "]\n";
}

// A destroyed view is treated like a missing one: "empty", or "loading" while a request is
// pending. A live view that has not loaded reads "loading" even when the request flag is off, and
// the bracketed part then shows that difference.
void writeBanner(std::ostringstream& out, const char* name, const services::ads::BannerView* view,
                 bool requested) {
  const char* state = "empty";
  if (view && !view->destroyed() && view->isLoaded())
    state = view->isShown() ? "on screen" : "ready";
  else if (requested || (view && !view->destroyed()))
    state = "loading";
  out << name << ": " << state << "  [requested " << yesNo(requested) << "]\n";
}

}  // namespace

std::string AdInspector::overview() {
  const AdController* ads = AdController::instance.get().get();
  if (!ads) return "No ad manager\n";
  std::ostringstream out;
  // The format, the target and both counters are read once here, so all the rows below are judged
  // against the same values.
  const FullScreenFormat format = formatOnScreen();
  const std::string& target = AdController::adtypeToShow.get();
  const bool adsCounter = activeObject(ads->AdsCounterPanel);
  const bool rewardCounter = activeObject(ads->RewardAdsCounter);

  out << "AD INSPECTOR\n";
  out << "canShowAds: " << yesNo(ads->canShowAds)
      << "   isFirstAdsFlowdone: " << yesNo(ads->isFirstAdsFlowdone) << "\n";
  out << "internet: isInternetAvaialble " << yesNo(AdConstants::isInternetAvaialble) << ", GetInternetStatus "
      << yesNo(AdConstants::GetInternetStatus()) << ",\n          isInternetBeingChecked "
      << yesNo(AdConstants::isInternetBeingChecked) << "\n";
  out << "device: isLowEndDevice " << yesNo(AdConstants::isLowEndDevice) << ", limitAds "
      << yesNo(AdConstants::limitAds) << ", deviceSettingMode "
      << AdController::deviceSettingName(ads->deviceSettingMode) << "\n";
  out << "show: banner " << onOff(AdConstants::showBannerAd) << ", adaptive "
      << onOff(AdConstants::showAdaptiveBannerAd) << ", native " << onOff(AdConstants::showNativeBannerAd)
      << ", static " << onOff(AdConstants::showStaticAd) << ",\n      interstitial "
      << onOff(AdConstants::showInterstitialAd) << ", rewarded " << onOff(AdConstants::showRewardedAd)
      << ", rewarded interstitial " << onOff(AdConstants::showRewardedInterstitialAd) << ", app-open "
      << onOff(AdConstants::showAppOpenAd) << "\n";
  out << "counters: AdsCounterPanel " << onOff(adsCounter) << " (target " << target << "), RewardAdsCounter "
      << onOff(rewardCounter) << "\n";
  out << "methodstobeloaded: ";
  if (ads->methodstobeloaded.empty()) out << "(none)";
  for (size_t i = 0; i < ads->methodstobeloaded.size(); ++i)
    out << (i ? ", " : "") << AdController::adTypeName(ads->methodstobeloaded[i]);
  out << "\n";
  out << "reward: sawRewarded " << yesNo(AdConstants::sawRewarded) << ", isRewardedAdClosed "
      << yesNo(AdConstants::isRewardedAdClosed) << ", decision pending " << yesNo(ads->decisionPending())
      << ",\n        previousRewardedAdShown "
      << AdConstants::showStateName(AdConstants::previousRewardedAdShown) << "\n";

  out << "consent: " << PrivacyConsent::stateName() << ", ad requests "
      << (PrivacyConsent::personalised() ? "personalised" : "non-personalised");
  // The last record is the newest request. It tells what was really sent, which can differ from
  // the current consent state printed before it if consent changed after that request.
  if (const auto records = services::ads::mediationRecords(); !records.empty())
    out << " (last request sent " << (records.back().nonPersonalized ? "non-personalised" : "personalised")
        << ")";
  out << "\n";
  out << "pacing: " << ads->pacing.shownThisSession() << " paced ads this session"
      << (ads->pacing.firstSession() ? ", first session" : "") << "\n";
  out << "-- ads\n";
  // Static and interstitial ads share the Interstitial format and AdsCounterPanel, so the target
  // string decides which row owns them: with that format on screen and target "Static", this row
  // can say "on screen" and the next cannot. The next row's "Interstial" must keep the exact
  // spelling that showWhenLoaded assigns to adtypeToShow, or the comparison fails.
  writeKind(out, {"static", ads->staticAd.get(), ads->isStaticAdBeingRequested, &ads->isStaticAdLoaded,
                  format == FullScreenFormat::Interstitial && target == "Static",
                  adsCounter && target == "Static"});
  writeKind(out,
            {"interstitial", ads->interstitialAd.get(), ads->isInterstitialAdBeingRequested,
             &ads->isInterstitialLoaded, format == FullScreenFormat::Interstitial && target == "Interstial",
             adsCounter && target == "Interstial"});
  writeKind(out, {"rewarded", ads->rewardedAd.get(), ads->isRewardedAdBeingRequested,
                  &ads->isRewardedAdLoaded, format == FullScreenFormat::Rewarded, rewardCounter});
  writeKind(out, {"rewarded interstitial", ads->rewardedInterstitialAd.get(),
                  ads->isRewardedInterstitialAdBeingRequested, &ads->isRewardedInterstitialLoaded,
                  format == FullScreenFormat::RewardedInterstitial, rewardCounter});
  writeKind(out, {"app-open", ads->openAd.get(), ads->isOpenAdBeingRequested, nullptr,
                  format == FullScreenFormat::AppOpen, false});
  writeBanner(out, "banner", ads->bannerView.get(), ads->isBannerAdBeingRequested);
  writeBanner(out, "adaptive banner", ads->adaptiveBannerView.get(), ads->isAdaptiveBannerBeingRequested);
  writeBanner(out, "native banner", ads->nativeBannerView.get(), ads->isNativeBannerAdBeingRequested);

  out << "-- last SDK callbacks\n";
  if (ads->recentCallbacks().empty()) out << "(none yet)\n";
  for (const AdController::CallbackRecord& c : ads->recentCallbacks()) {
    char time[32];
    // The time is padded to eight characters so the callback texts line up: 12.5 prints as three
    // spaces, then "12.50 s".
    std::snprintf(time, sizeof time, "%8.2f s  ", c.realTime);
    out << time << c.text << "\n";
  }
  return out.str();
}

// These strings serve both as tab captions and as the names pageFromName accepts, so renaming one
// changes both. The return after the switch covers a value outside the listed pages.
const char* AdInspector::pageName(Page p) {
  switch (p) {
    case Page::Overview:
      return "overview";
    case Page::Waterfall:
      return "waterfall";
    case Page::TestSuite:
      return "test-suite";
  }
  return "overview";
}

// Matching is exact and case-sensitive. `out` is written only on success, so the caller's earlier
// value survives an unknown name.
bool AdInspector::pageFromName(const std::string& name, Page& out) {
  for (Page p : {Page::Overview, Page::Waterfall, Page::TestSuite})
    if (name == pageName(p)) {
      out = p;
      return true;
    }
  return false;
}

// The names testKind accepts, in the order of the test page's rows and buttons. The list is built
// on the first call and lives until exit, so the returned reference stays valid. A new kind also
// needs a branch in testKind or showWhenLoaded; without one it would join the waiting list and
// never leave it.
const std::vector<std::string>& AdInspector::testKinds() {
  static const std::vector<std::string> kinds = {
      "banner",       "adaptive-banner", "native-banner",         "static",
      "interstitial", "rewarded",        "rewarded-interstitial", "app-open"};
  return kinds;
}

std::string AdInspector::report() { return report(page.get()); }

std::string AdInspector::report(Page p) {
  switch (p) {
    case Page::Overview:
      return overview();
    case Page::Waterfall:
      return waterfall();
    case Page::TestSuite:
      return testSuite();
  }
  return overview();
}

namespace {

// Six decimals keep every micro visible: 2500 micros in USD print as "0.002500 USD".
std::string money(int64_t micros, const std::string& currency) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6f %s", static_cast<double>(micros) / 1e6, currency.c_str());
  return buf;
}

// "com.gearbolt.ads.mediation.BoltExchangeAdapter" -> "BoltExchangeAdapter"
std::string shortName(const std::string& adapter) {
  // A name without a dot is returned whole.
  const size_t dot = adapter.rfind('.');
  return dot == std::string::npos ? adapter : adapter.substr(dot + 1);
}

}  // namespace

std::string AdInspector::waterfall() {
  const AdController* ads = AdController::instance.get().get();
  if (!ads) return "No ad manager\n";
  std::ostringstream out;
  const std::string forced = services::ads::forcedAdapter();
  out << "AD INSPECTOR: WATERFALL\n";
  out << "forced adapter: " << (forced.empty() ? "none" : forced) << "\n";
  out << "adapters:";
  if (ads->adapterStates.empty()) out << " (not initialized)";
  for (const auto& [name, ready] : ads->adapterStates)
    out << " " << shortName(name) << (ready ? "" : " (not ready)");
  out << "\n";
  const auto records = services::ads::mediationRecords();
  if (records.empty()) out << "(no request yet)\n";
  // Newest first: the request just made is at the top.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const services::ads::MediationRecord& r = *it;
    out << "#" << r.id << " " << r.adUnitId << (r.nonPersonalized ? " [non-personalised]" : "")
        << (r.forcedAdapter.empty() ? "" : " [forced]") << ": ";
    // The winner takes precedence over the error text. A request that has neither yet leaves
    // nothing after the colon.
    if (!r.winner.empty())
      out << "winner " << shortName(r.winner);
    else if (!r.error.empty())
      out << r.error;
    // Tests whether a payment was recorded, not its amount, so a recorded payment of zero is still
    // printed.
    if (r.paidMicros) out << ", paid " << money(*r.paidMicros, r.currencyCode);
    out << "\n";
    for (size_t i = 0; i < r.steps.size(); ++i) {
      const services::ads::WaterfallStep& step = r.steps[i];
      out << "    " << i + 1 << ". " << shortName(step.adapter) << "  " << step.latencyMillis << " ms  "
          << (step.filled ? "fill" : "no fill") << "\n";
    }
  }
  return out.str();
}

namespace {

bool loaded(const services::ads::FullScreenAd* ad) { return ad && ad->isLoaded(); }

}  // namespace

std::string AdInspector::testSuite() {
  AdController* ads = AdController::instance.get().get();
  if (!ads) return "No ad manager\n";
  std::ostringstream out;
  out << "AD INSPECTOR: TEST SUITE\n";
  // Captures the stream by reference and looks each kind up in the waiting list, so the suffix
  // appears after testKind queues a kind and goes away once update() has shown it.
  auto line = [&](const std::string& kind, const std::string& state) {
    const auto& waiting = waitingToShow_.get();
    const bool waits = std::find(waiting.begin(), waiting.end(), kind) != waiting.end();
    out << kind << ": " << state << (waits ? " (shows once loaded)" : "") << "\n";
  };
  // Judges by the view alone, without the request flag that writeBanner also takes into account.
  auto banner = [](const services::ads::BannerView* v) -> std::string {
    if (!v || v->destroyed()) return "empty";
    if (!v->isLoaded()) return "loading";
    return v->isShown() ? "shown" : "ready";
  };
  auto full = [](const services::ads::FullScreenAd* ad, bool requested) -> std::string {
    if (loaded(ad)) return "ready";
    return requested ? "loading" : "empty";
  };
  line("banner", banner(ads->bannerView.get()));
  line("adaptive-banner", banner(ads->adaptiveBannerView.get()));
  line("native-banner", banner(ads->nativeBannerView.get()));
  line("static", full(ads->staticAd.get(), ads->isStaticAdBeingRequested));
  line("interstitial", full(ads->interstitialAd.get(), ads->isInterstitialAdBeingRequested));
  line("rewarded", full(ads->rewardedAd.get(), ads->isRewardedAdBeingRequested));
  line("rewarded-interstitial",
       full(ads->rewardedInterstitialAd.get(), ads->isRewardedInterstitialAdBeingRequested));
  line("app-open", full(ads->openAd.get(), false));
  out << "on screen: " << services::ads::fullScreenFormatName(formatOnScreen()) << "\n";
  return out.str();
}

// Returns an empty string on success and otherwise a message for the user. Clearing the force
// comes before the manager check, so it works even when there is no manager.
std::string AdInspector::forceAdapter(const std::string& name) {
  if (name.empty() || name == "none") {
    services::ads::forceAdapter("");
    eng::Log::write("Ad inspector: the whole waterfall again");
    return {};
  }
  const AdController* ads = AdController::instance.get().get();
  if (!ads) return "no ad manager";
  // Accepts the full or the short name but passes the full one on to the service. The first match
  // wins if two adapters share a short name, and readiness is not checked, so an adapter reported
  // as not ready can be forced too.
  for (const auto& [adapter, ready] : ads->adapterStates)
    if (adapter == name || shortName(adapter) == name) {
      services::ads::forceAdapter(adapter);
      eng::Log::write("Ad inspector: every load forced to " + adapter);
      return {};
    }
  std::string known;
  for (const auto& [adapter, ready] : ads->adapterStates)
    known += (known.empty() ? "" : ", ") + shortName(adapter);
  return "no adapter \"" + name + "\" (the SDK reported: " + (known.empty() ? "none yet" : known) + ")";
}

// Returns true only when a show was started; testKind then skips the request, and update() drops
// the kind from the waiting list. It handles just the static, interstitial and app-open kinds and
// returns false for others.
bool AdInspector::showWhenLoaded(const std::string& kind) {
  AdController* ads = AdController::instance.get().get();
  // While another full-screen ad is up nothing is started, so a waiting kind keeps its place until
  // that ad has gone.
  if (!ads || formatOnScreen() != FullScreenFormat::None) return false;
  if (kind == "static" && loaded(ads->staticAd.get())) {
    // The target is set before the show because overview() uses it to tell a static ad from an
    // interstitial one. The test calls the after-counter step directly, so no counter is started
    // from here.
    AdController::adtypeToShow = "Static";
    ads->ShowStaticAdAfterCounter();
    return true;
  }
  if (kind == "interstitial" && loaded(ads->interstitialAd.get())) {
    AdController::adtypeToShow = "Interstial";
    ads->ShowInterstitialAfterCounter();
    return true;
  }
  // The result is passed on, so a refused presentation leaves the kind waiting for another try.
  if (kind == "app-open" && loaded(ads->openAd.get())) return ads->presentOpenAd(/*hideBanners=*/true);
  return false;
}

// An empty result means the test was accepted, not that an ad has appeared; any other result is an
// error message.
std::string AdInspector::testKind(const std::string& kind) {
  AdController* ads = AdController::instance.get().get();
  if (!ads) return "no ad manager";
  const auto& kinds = testKinds();
  // Unknown names must be turned away here, because the chain below would otherwise treat them as
  // a full-screen kind waiting to load.
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
    std::string all;
    for (const auto& k : kinds) all += (all.empty() ? "" : ", ") + k;
    return "expected one of " + all + ", found " + kind;
  }
  eng::Log::write("Ad inspector: test " + kind);
  using Banner = AdController::BannerAdTypes;
  // Banners and both rewarded kinds are handed to the manager's own flows and never enter the
  // waiting list.
  if (kind == "banner")
    ads->ShowBannerAd(Banner::BANNER);
  else if (kind == "adaptive-banner")
    ads->ShowBannerAd(Banner::ADAPTIVE);
  else if (kind == "native-banner")
    ads->ShowBannerAd(Banner::NATIVE);
  else if (kind == "rewarded")
    ads->ShowRewardedAd();  // the reward flow itself: load, counter, show
  else if (kind == "rewarded-interstitial")
    ads->ShowRewardedInterstitialAd();
  else if (!showWhenLoaded(kind)) {
    // Reached when the ad could not be shown now. The request flags keep repeated clicks from
    // starting a second static or interstitial load while one is pending.
    if (kind == "static" && !ads->isStaticAdBeingRequested)
      ads->RequestAndLoadStaticlAd();
    else if (kind == "interstitial" && !ads->isInterstitialAdBeingRequested)
      ads->RequestAndLoadInterstitialAd();
    else if (kind == "app-open")
      ads->RequestAppOpenAtStartOfGame();
    auto& waiting = waitingToShow_.get();
    // A kind is queued at most once, so clicking its button several times during a load leads to
    // one show, not several.
    if (std::find(waiting.begin(), waiting.end(), kind) == waiting.end()) waiting.push_back(kind);
  }
  return {};
}

// Runs whether or not the panel is visible, so a queued test still shows its ad after the panel is
// closed.
void AdInspector::update() {
  if (eng::Input::getKeyDown(eng::Key::F2)) toggle();
  auto& waiting = waitingToShow_.get();
  // The predicate does the work: it tries to show each waiting kind in queue order, and those that
  // started are erased. The rest are tried again on the next update.
  std::erase_if(waiting, [](const std::string& kind) { return showWhenLoaded(kind); });
}

void AdInspector::onGui() {
  if (!visible) return;
  constexpr float kFont = 15, kLine = 16, kTabs = 34;
  // The text is built before the tabs are handled, so a tab click changes the text on the next
  // call, while the action buttons below follow the new page at once.
  const std::string text = report();
  const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
  const eng::Vec2 screen = eng::uiScreenSize();
  const float width = std::min(580.0f, screen.x * 0.48f);
  // The height is 16 per line plus 54 for margins and tabs, capped at the screen height less 24:
  // 21 lines give 390. The width is 48% of the screen up to 580, so a screen 1000 wide gives 480.
  const eng::Rect box{screen.x - width - 12, 12, width, std::min(screen.y - 24, lines * kLine + 20 + kTabs)};
  eng::Gui::box(box, {0.02f, 0.03f, 0.06f, 0.8f});
  // The page buttons along the top.
  const float tab = (box.width - 24) / 3;
  // The page's numeric value is its column, so the values must run from 0 to 2 for the three tabs
  // to fill the row.
  for (Page p : {Page::Overview, Page::Waterfall, Page::TestSuite})
    if (eng::Gui::button({box.x + 12 + tab * static_cast<float>(p), box.y + 6, tab - 6, 26}, pageName(p)))
      page = p;
  eng::Gui::label({box.x + 12, box.y + 10 + kTabs, box.width - 24, box.height - 20 - kTabs}, text, kFont,
                  {0.9f, 0.95f, 1, 1});
  // Page actions: force an adapter, or test a kind.
  if (page.get() == Page::Waterfall) {
    // The text page copes with a missing manager by itself, but the buttons need its adapter list,
    // so drawing ends here without one.
    const AdController* ads = AdController::instance.get().get();
    if (!ads) return;
    float x = box.x + 12;
    const float y = box.y + box.height + 6;
    if (eng::Gui::button({x, y, 90, 26}, "no force")) forceAdapter("");
    x += 96;
    for (const auto& [name, ready] : ads->adapterStates) {
      // The caption is short, but the full name is passed, so adapters with the same short name
      // can still be forced separately.
      if (eng::Gui::button({x, y, 150, 26}, shortName(name))) forceAdapter(name);
      x += 156;
    }
  } else if (page.get() == Page::TestSuite) {
    float y = box.y + box.height + 6;
    for (const std::string& kind : testKinds()) {
      if (eng::Gui::button({box.x + 12, y, 220, 24}, "test " + kind)) testKind(kind);
      y += 28;
    }
  }
}

}  // namespace gb
