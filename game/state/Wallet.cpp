/*
 * Holds no balance itself: each call goes to the stored preference, and changes pass through
 * setBalance(), which keeps the floor of 0.
 */
#include "game/state/Wallet.h"

#include <algorithm>
#include <climits>

#include "game/state/PlayerPrefsKeys.h"

namespace gb {

int Wallet::balance() { return keys::Coins.get(); }

void Wallet::setBalance(int coins) { keys::Coins.set(std::max(0, coins)); }

void Wallet::add(int coins) {
  // Summed in 64 bits: 2147483600 + 100 would overflow an int, but here ends at INT_MAX.
  const long long next = static_cast<long long>(balance()) + coins;
  setBalance(static_cast<int>(std::clamp<long long>(next, 0, INT_MAX)));
}

bool Wallet::spend(int price) {
  const int now = balance();
  // A negative price is refused because subtracting it would add coins.
  if (price < 0 || now < price) return false;
  setBalance(now - price);
  return true;
}

}  // namespace gb
