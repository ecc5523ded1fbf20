#pragma once
// The stand-in main menu "MainMenu": what the boot scene moves on to until the real menus exist.
// It shows the stored coins, offers a 500-coin reward video through the ad manager's confirmation
// flow, an interstitial point, the banner, and the way to the engine demo. It is the menu's side of
// the reward contract (MenuRewardReceiver), so reward flows end here as they will in the real menu.
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/ads/RewardReceivers.h"

namespace eng {
class Runtime;
class UiText;
}  // namespace eng

namespace content {

class StandInMenu final : public gb::MenuRewardReceiver {
 public:
  eng::Ref<eng::UiText> coinText;

  void start() override;

  // Bound to the buttons of the same names.
  void WatchVideoForCoins();
  void ShowInterstitial();
  void OpenDemo();

  void GiveRewardAfterAd(bool earned) override;
  void updateCoins() override;

 private:
  // Asks for the banner again every few seconds until the ad manager has one (ads start a few
  // seconds after the app).
  eng::Sequence keepBanner();
};

void registerStandInMenu(eng::Runtime& runtime);

}  // namespace content
