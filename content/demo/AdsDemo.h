#pragma once
// "AdsDemo": one button per test ad kind of the simulated ads SDK, so each can be seen on screen
// with its controls (close, countdown, banner), and a status line of what the SDK reported.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Runtime;
class UiText;
}  // namespace eng
namespace services::ads {
class BannerView;
class AppOpenAd;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
}  // namespace services::ads

namespace content {

class DemoAds final : public eng::Component {
 public:
  eng::Ref<eng::UiText> statusLabel;

  void start() override;
  void update() override;
  void onDestroy() override;

  // Bound to buttons.
  void ShowInterstitial();
  void ShowRewarded();
  void ShowRewardedInterstitial();
  void ShowAppOpen();
  void ToggleBanner();
  void Back();

 private:
  // What the SDK's callbacks report. They run on the SDK's own thread and may outlive this
  // component, so they hold only this shared state; update() shows its status.
  struct Shared {
    std::mutex mutex;
    std::string status;
    bool changed = false;
    std::atomic<int> outcome{0};  // of the load under way: 0 loading, 1 loaded, 2 failed
    void setStatus(std::string text);
  };
  void setStatus(std::string text) { shared_->setStatus(std::move(text)); }
  eng::Sequence loadAndShow(std::string kind);
  bool busy_ = false;

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::shared_ptr<services::ads::InterstitialAd> interstitial_;
  std::shared_ptr<services::ads::RewardedAd> rewarded_;
  // Kept while on screen: an ad whose last owner lets go is gone, callbacks and all.
  std::shared_ptr<services::ads::RewardedInterstitialAd> rewardedInterstitial_;
  std::shared_ptr<services::ads::AppOpenAd> appOpen_;
  std::shared_ptr<services::ads::BannerView> banner_;
};

void registerAdsDemoScene(eng::Runtime& runtime);

}  // namespace content
