// MenuController: the coin reward request, the grant of the three menu rewards and the coin
// displays with their counting animation.
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdController.h"
#include "game/menu/MenuController.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/Wallet.h"

namespace gb {

namespace {
constexpr int kCoinReward = 500;
// Divides kCoinReward evenly, so CoinsUpdator lands exactly on the granted total; a step that did
// not would overshoot it.
constexpr int kCountStep = 10;
constexpr int kRewardVideoMarker = 3;  // child position of a level button's reward-video marker
}  // namespace

// The flag is raised before the ad is requested because GiveRewardAfterAd picks the grant from it;
// without an ad manager nothing is marked.
void MenuController::WatchVideoForCoins() {
  AdController* ads = adManager();
  if (!ads) return;
  RewardVideoCoins = true;
  setText(ads->RewardConfirmationText,
          "Are You Sure You Want To Watch Reward Video Ad ? \n To Get 500 Coins");
  ads->ShowAd(AdController::AdType::REWARDED_INTERSTITIAL);
}

// Grants at most one reward per call, tested in the order coins, level, character, and lowers that
// reward's flag once it is granted.
void MenuController::GiveRewardAfterAd(bool earned) {
  if (!earned) {
    RewardVideoCoins = false;
    RewardUnlockLevel = false;
    return;
  }
  if (RewardVideoCoins) {
    // Must be read before the wallet grows, since the animation counts up from the old balance
    // while the other two labels jump to the new one.
    const int before = Wallet::balance();
    Wallet::add(kCoinReward);
    const std::string balance = std::to_string(Wallet::balance());
    setText(lvlCoinTxt, balance);
    setText(mainCoinTxt, balance);
    startSequence(CoinsUpdator(before, kCoinReward));
    RewardVideoCoins = false;
  } else if (RewardUnlockLevel) {
    const int episode = keys::Mode.get();
    eng::Prefs::setInt(keys::clearLevelsModeKey(episode), levelToUnlockAsReward);
    setLevelMarker(levelToUnlockAsReward, kRewardVideoMarker, false);
    checkClearLevels();
    RewardUnlockLevel = false;
  } else if (RewardVideoCharacter) {
    eng::Prefs::setInt(keys::characterKey(vahicleIndx), 1);
    keys::SelectedPlayer.set(vahicleIndx);
    ItemUnlocked();
    RewardVideoCharacter = false;
    if (AdController* ads = adManager())
      ads->CustomAnalyticsEvent("Character_" + std::to_string(vahicleIndx + 1) + "_Unlocked_With_Reward");
  }
}

// Changes only the label; the wallet already holds the reward. From 200 with 500 left it writes
// 210, 220 and so on up to 700, in 50 steps.
eng::Sequence MenuController::CoinsUpdator(int shown, int left) {
  while (left > 0) {
    co_await eng::WaitSeconds{0.0001f};
    left -= kCountStep;
    setText(vahicleCoinTxt, std::to_string(shown + kCountStep));
    shown += kCountStep;
  }
}

void MenuController::updateCoins() {
  const std::string coins = std::to_string(Wallet::balance());
  setText(lvlCoinTxt, coins);
  setText(mainCoinTxt, coins);
  setText(vahicleCoinTxt, coins);
}

}  // namespace gb
