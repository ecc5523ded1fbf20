#pragma once
// The player's coins: the one place the stored balance ("Coins") is read and changed, for the
// menus, the gameplay HUD and the bot alike. No change takes the balance below 0; every change is a
// committed write of the preference store, so it survives a killed process.
namespace gb {

class Wallet {
 public:
  static int balance();
  // The first start's grant and the like: the balance becomes `coins` (held at 0 or above).
  static void setBalance(int coins);
  // A reward: adds `coins` (a negative amount takes away, down to 0 at most).
  static void add(int coins);
  // A purchase: true and the price taken off when the balance covers it; false and no change
  // otherwise.
  static bool spend(int price);
};

}  // namespace gb
