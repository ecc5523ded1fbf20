/*
 * Drives the ad manager through the simulated SDK and compares the inspector's plain-text report
 * with the state reached. The report is a snapshot, so a test asks for a new one after each
 * change. SDK work has to be settled first, because its callbacks reach the manager through the
 * dispatcher in later frames. The last test covers the overlay's key instead of the text.
 */
#include "game/ads/AdInspector.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/ads/AdControllerTestSupport.h"

namespace gbtest {
namespace {

using AdType = gb::AdController::AdType;
using AdInspectorTest = AdControllerThreads;

// Lets a test name just the fragment it cares about, so other lines of the report may change
// freely; a trailing line break in the fragment also pins the end of the line.
bool has(const std::string& report, const std::string& part) {
  return report.find(part) != std::string::npos;
}

TEST_F(AdInspectorTest, WithoutAManagerSaysSo) { EXPECT_EQ(gb::AdInspector::report(), "No ad manager\n"); }

TEST_F(AdInspectorTest, ReportFollowsAnInterstitialFromReadyThroughCounterToScreen) {
  installAds();
  makeManager();
  startUp();
  settle();
  std::string r = gb::AdInspector::report();
  EXPECT_TRUE(has(r, "canShowAds: yes")) << r;
  EXPECT_TRUE(has(r, "internet: isInternetAvaialble yes")) << r;
  EXPECT_TRUE(has(r, "deviceSettingMode NONE")) << r;
  EXPECT_TRUE(has(r, "interstitial: ready  [requested no, loaded flag yes]")) << r;
  EXPECT_TRUE(has(r, "rewarded: empty  [requested no, loaded flag no]")) << r;
  EXPECT_TRUE(has(r, "methodstobeloaded: (none)")) << r;
  EXPECT_TRUE(has(r, "interstitial loaded\n")) << r;

  ads->ShowAd(AdType::INTERSTITIAL);
  r = gb::AdInspector::report();
  EXPECT_TRUE(has(r, "interstitial: counting")) << r;
  EXPECT_TRUE(has(r, "AdsCounterPanel on (target Interstial)")) << r;

  // Plays the end of the countdown by hand, panel off and then the call, so the test need not wait
  // out the seconds.
  ads->AdsCounterPanel->setActive(false);
  ads->ShowAdAfterTheCounter();
  settle();
  r = gb::AdInspector::report();
  EXPECT_TRUE(has(r, "interstitial: on screen")) << r;
  EXPECT_FALSE(has(r, "static: on screen")) << r;
  EXPECT_TRUE(has(r, "interstitial opening\n")) << r;
}

TEST_F(AdInspectorTest, ReportShowsDeferralsRewardFlagsAndAtMostTenCallbacks) {
  installAds();
  makeManager();
  startUp();
  // Twelve loads exceed the ten callbacks the report keeps; settling in each round lets one load
  // finish before the next is requested.
  for (int i = 0; i < 12; ++i) {  // each load adds a callback
    ads->RequestAndLoadInterstitialAd();
    settle();
  }
  ads->methodstobeloaded = {AdType::STATIC, AdType::REWARDED};
  gb::AdConstants::sawRewarded = true;
  gb::AdConstants::previousRewardedAdShown = gb::AdConstants::RewardedAdsShowState::Rewarded;
  const std::string r = gb::AdInspector::report();
  EXPECT_TRUE(has(r, "methodstobeloaded: STATIC, REWARDED")) << r;
  EXPECT_TRUE(has(r, "sawRewarded yes, isRewardedAdClosed no")) << r;
  EXPECT_TRUE(has(r, "previousRewardedAdShown Rewarded\n")) << r;
  const size_t from = r.find("-- last SDK callbacks\n");
  ASSERT_NE(from, std::string::npos);
  const std::string tail = r.substr(from);
  // One line break belongs to the heading and ten to the callbacks. The tail runs to the end of
  // the report, so this also requires the callbacks to be its last section.
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 1 + 10) << r;
}

TEST_F(AdInspectorTest, F2TogglesTheOverlay) {
  installAds();
  makeManager([](gb::AdController& a) { a.gameObject().addComponent<gb::AdInspector>(); });
  auto* inspector = ads->gameObject().getComponent<gb::AdInspector>();
  ASSERT_NE(inspector, nullptr);
  step();
  EXPECT_FALSE(inspector->visible);
  rt().system<eng::InputSystem>().pressKey(eng::Key::F2);
  step(2);
  EXPECT_TRUE(inspector->visible);
  rt().system<eng::InputSystem>().pressKey(eng::Key::F2);
  step(2);
  EXPECT_FALSE(inspector->visible);
}

}  // namespace
}  // namespace gbtest
