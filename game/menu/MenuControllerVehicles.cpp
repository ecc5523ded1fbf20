// MenuController: vehicle browsing, purchase with coins, the reward-video unlock, the panel's
// message line and its reset.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdController.h"
#include "game/menu/MenuController.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/Wallet.h"

namespace gb {

// ---- layouts and lookups

void MenuController::ownedLayout() {
  // This layout and forSaleLayout both set the same four objects, so either one fully replaces the
  // other whatever was shown before.
  setShown(SelectBtn, true);
  setShown(buyBtn, false);
  setShown(WatchVideoForCharacter, false);
  setShown(VahiclePrice, false);
}

void MenuController::forSaleLayout(int price) {
  setShown(buyBtn, true);
  setShown(WatchVideoForCharacter, true);
  setShown(SelectBtn, false);
  setShown(VahiclePrice, true);
  setText(VahiclePriceText, std::to_string(price));
}

// Hides the models first, so an index outside the list leaves none showing.
void MenuController::showOnlyVehicle(int index) {
  for (const eng::Ref<eng::SceneObject>& model : vahicles) setShown(model, false);
  if (index >= 0 && index < static_cast<int>(vahicles.size()))
    setShown(vahicles[static_cast<size_t>(index)], true);
}

// Falls back to 0 without rewriting the stored value. An empty list also gives 0, but silently, so
// the result does not prove that a vehicle exists.
int MenuController::storedSelectedVehicle() const {
  const int stored = keys::SelectedPlayer.get();
  if (stored >= 0 && stored < static_cast<int>(vahicles.size())) return stored;
  if (!vahicles.empty())
    eng::Log::write("MenuController: stored SelectedPlayer " + std::to_string(stored) +
                    " is not one of the " + std::to_string(vahicles.size()) +
                    " vehicles; vehicle 0 is shown");
  return 0;
}

int MenuController::priceOf(int index) const {
  if (index >= 0 && index < static_cast<int>(vahiclePricesValue.size()))
    return vahiclePricesValue[static_cast<size_t>(index)];
  eng::Log::write("MenuController: vehicle " + std::to_string(index) + " has no price; 0 is used");
  return 0;
}

// ---- browsing

void MenuController::NextCharacter() {
  const int count = static_cast<int>(vahicles.size());
  if (count == 0) return;
  // Wraps at the end: with 4 vehicles, 3 is followed by 0.
  vahicleIndx = vahicleIndx + 1 >= count ? 0 : vahicleIndx + 1;
  CharacterChangeCheck(vahicleIndx);
}

void MenuController::PreviousCharacter() {
  const int count = static_cast<int>(vahicles.size());
  if (count == 0) return;
  // Wraps from 0 to the last vehicle, and an index left beyond the list also lands there: with 4
  // vehicles, 0 and 9 both give 3.
  vahicleIndx = vahicleIndx - 1 < 0 || vahicleIndx - 1 >= count ? count - 1 : vahicleIndx - 1;
  CharacterChangeCheck(vahicleIndx);
}

void MenuController::CharacterChangeCheck(int index) {
  showOnlyVehicle(index);
  // Vehicle 0 is owned without a stored mark; the others need the value 1 that a purchase or a
  // reward writes.
  if (index == 0 || eng::Prefs::getInt(keys::characterKey(index), keys::kCharacterDefault) == 1)
    ownedLayout();
  else
    forSaleLayout(priceOf(index));
}

void MenuController::selectVahicleBtn() {
  keys::SelectedPlayer.set(vahicleIndx);
  checkClearLevels();
  setShown(VahicleSelectPnl, false);
  setShown(EpisodeSelectionPanel, true);
}

// ---- purchase and unlock

void MenuController::buyVahicleBtn() {
  const int price = priceOf(vahicleIndx);
  if (Wallet::balance() < price) {
    // NotEnoughCoins works out the shortfall only for this exact name.
    NotEnoughCoins("BodySet");
    return;
  }
  eng::Prefs::setInt(keys::characterKey(vahicleIndx), 1);
  keys::SelectedPlayer.set(vahicleIndx);
  // Spent before ItemUnlocked, whose writeCoins call has to come after the balance has changed.
  Wallet::spend(price);
  ItemUnlocked();
}

void MenuController::WatchVideoForCharacterUnlock() {
  AdController* ads = adManager();
  if (!ads) return;
  // Raised before the request, so GiveRewardAfterAd can tell this ad from the coin and level ones.
  RewardVideoCharacter = true;
  setText(ads->RewardConfirmationText,
          "Are You Sure You Want To Watch Reward Video Ad ? \n To Unlock This Character");
  ads->ShowAd(AdController::AdType::REWARDED_INTERSTITIAL);
}

void MenuController::ResetCharacter() {
  const int selected = storedSelectedVehicle();
  showOnlyVehicle(selected);
  // Browsing then continues from the vehicle now on show, not from the one last looked at.
  vahicleIndx = selected;
  ownedLayout();
}

// ---- messages

void MenuController::ItemUnlocked() {
  writeCoins();
  ownedLayout();
  showMessage("Purchase Successfull, Item Unlocked...");
}

void MenuController::NotEnoughCoins(std::string itemName) {
  // A price of 3000 against a balance of 2600 gives 400; any other item name reports 0.
  const int shortfall = itemName == "BodySet" ? priceOf(vahicleIndx) - Wallet::balance() : 0;
  showMessage("You Need More Then " + std::to_string(shortfall) + " Coins");
}

// Purchase and shortage messages share one text object, so a new message replaces the text of the
// last.
void MenuController::showMessage(const std::string& text) {
  setShown(warnningEnoughCoinVahicleTxt, true);
  setText(warnningEnoughCoinVahicleTxt, text);
  startSequence(WaitForWarnningOffTxt());
}

eng::Sequence MenuController::WaitForWarnningOffTxt() {
  co_await eng::WaitSeconds{3.0f};
  setShown(warnningEnoughCoinVahicleTxt, false);
}

}  // namespace gb
