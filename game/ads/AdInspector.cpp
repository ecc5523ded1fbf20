#include "game/ads/AdInspector.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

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

bool activeObject(const eng::Ref<eng::SceneObject>& object) {
  const eng::SceneObject* o = object.get();
  return o && o->activeInHierarchy();
}

FullScreenFormat formatOnScreen() {
  return services::ads::installed() ? services::ads::fullScreenFormat() : FullScreenFormat::None;
}

// One full-screen kind as the inspector sees it.
struct FullScreenView {
  const char* name;
  const services::ads::FullScreenAd* ad;
  bool requested;
  const bool* loadedFlag;  // none for the app-open kind, which keeps no such flag
  bool onScreen;
  bool counting;
};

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

void writeBanner(std::ostringstream& out, const char* name, const services::ads::BannerView* view, bool requested) {
  const char* state = "empty";
  if (view && !view->destroyed() && view->isLoaded())
    state = view->isShown() ? "on screen" : "ready";
  else if (requested || (view && !view->destroyed()))
    state = "loading";
  out << name << ": " << state << "  [requested " << yesNo(requested) << "]\n";
}

}  // namespace

std::string AdInspector::report() {
  const AdController* ads = AdController::instance.get().get();
  if (!ads) return "No ad manager\n";
  std::ostringstream out;
  const FullScreenFormat format = formatOnScreen();
  const std::string& target = AdController::adtypeToShow.get();
  const bool adsCounter = activeObject(ads->AdsCounterPanel);
  const bool rewardCounter = activeObject(ads->RewardAdsCounter);

  out << "AD INSPECTOR\n";
  out << "canShowAds: " << yesNo(ads->canShowAds) << "   isFirstAdsFlowdone: " << yesNo(ads->isFirstAdsFlowdone)
      << "\n";
  out << "internet: isInternetAvaialble " << yesNo(AdConstants::isInternetAvaialble) << ", GetInternetStatus "
      << yesNo(AdConstants::GetInternetStatus()) << ",\n          isInternetBeingChecked "
      << yesNo(AdConstants::isInternetBeingChecked) << "\n";
  out << "device: isLowEndDevice " << yesNo(AdConstants::isLowEndDevice) << ", limitAds "
      << yesNo(AdConstants::limitAds) << ", deviceSettingMode " << AdController::deviceSettingName(ads->deviceSettingMode)
      << "\n";
  out << "show: banner " << onOff(AdConstants::showBannerAd) << ", adaptive " << onOff(AdConstants::showAdaptiveBannerAd)
      << ", native " << onOff(AdConstants::showNativeBannerAd) << ", static " << onOff(AdConstants::showStaticAd)
      << ",\n      interstitial " << onOff(AdConstants::showInterstitialAd) << ", rewarded "
      << onOff(AdConstants::showRewardedAd) << ", rewarded interstitial "
      << onOff(AdConstants::showRewardedInterstitialAd) << ", app-open " << onOff(AdConstants::showAppOpenAd) << "\n";
  out << "counters: AdsCounterPanel " << onOff(adsCounter) << " (target " << target << "), RewardAdsCounter "
      << onOff(rewardCounter) << "\n";
  out << "methodstobeloaded: ";
  if (ads->methodstobeloaded.empty()) out << "(none)";
  for (size_t i = 0; i < ads->methodstobeloaded.size(); ++i)
    out << (i ? ", " : "") << AdController::adTypeName(ads->methodstobeloaded[i]);
  out << "\n";
  out << "reward: sawRewarded " << yesNo(AdConstants::sawRewarded) << ", isRewardedAdClosed "
      << yesNo(AdConstants::isRewardedAdClosed) << ", decision pending " << yesNo(ads->decisionPending())
      << ",\n        previousRewardedAdShown " << AdConstants::showStateName(AdConstants::previousRewardedAdShown)
      << "\n";

  out << "consent: " << PrivacyConsent::stateName() << ", ad requests "
      << (PrivacyConsent::personalised() ? "personalised" : "non-personalised");
  if (const auto records = services::ads::mediationRecords(); !records.empty())
    out << " (last request sent " << (records.back().nonPersonalized ? "non-personalised" : "personalised") << ")";
  out << "\n";
  out << "pacing: " << ads->pacing.shownThisSession() << " paced ads this session"
      << (ads->pacing.firstSession() ? ", first session" : "") << "\n";
  out << "-- ads\n";
  writeKind(out, {"static", ads->staticAd.get(), ads->isStaticAdBeingRequested, &ads->isStaticAdLoaded,
                  format == FullScreenFormat::Interstitial && target == "Static", adsCounter && target == "Static"});
  writeKind(out, {"interstitial", ads->interstitialAd.get(), ads->isInterstitialAdBeingRequested,
                  &ads->isInterstitialLoaded, format == FullScreenFormat::Interstitial && target == "Interstial",
                  adsCounter && target == "Interstial"});
  writeKind(out, {"rewarded", ads->rewardedAd.get(), ads->isRewardedAdBeingRequested, &ads->isRewardedAdLoaded,
                  format == FullScreenFormat::Rewarded, rewardCounter});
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
    std::snprintf(time, sizeof time, "%8.2f s  ", c.realTime);
    out << time << c.text << "\n";
  }
  return out.str();
}

void AdInspector::update() {
  if (eng::Input::getKeyDown(eng::Key::F2)) toggle();
}

void AdInspector::onGui() {
  if (!visible) return;
  constexpr float kFont = 15, kLine = 16;
  const std::string text = report();
  const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
  const eng::Vec2 screen = eng::uiScreenSize();
  const float width = std::min(580.0f, screen.x * 0.48f);
  const eng::Rect box{screen.x - width - 12, 12, width, std::min(screen.y - 24, lines * kLine + 20)};
  eng::Gui::box(box, {0.02f, 0.03f, 0.06f, 0.8f});
  eng::Gui::label({box.x + 12, box.y + 10, box.width - 24, box.height - 20}, text, kFont, {0.9f, 0.95f, 1, 1});
}

}  // namespace gb
