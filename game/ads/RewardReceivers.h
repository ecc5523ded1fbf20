#pragma once
// The receivers of the reward flow. The ad manager grants or refuses a pending reward through the
// receiver of the active scene: the menu's in "MainMenu", the gameplay HUD's in "GamePlay 3-New".
// The menu controller and the HUD derive from these; the ad manager finds them with
// findObjectOfType. Callers set a pending flag before asking for a rewarded ad; only the receivers
// clear them.
#include "engine/core/Component.h"

namespace gb {

class MenuRewardReceiver : public eng::Component {
 public:
  bool RewardVideoCoins = false;
  bool RewardVideoCharacter = false;
  bool RewardUnlockLevel = false;

  // true grants the reward whose flag is set, false refuses it; each call clears what it served.
  virtual void GiveRewardAfterAd(bool earned) = 0;
  // Refreshes the coin displays.
  virtual void updateCoins() {}
};

class GameplayRewardReceiver : public eng::Component {
 public:
  bool Reward2x = false;

  virtual void GiveRewardInGamePlayAfterAd(bool value) = 0;
};

}  // namespace gb
