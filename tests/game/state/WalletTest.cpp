// The wallet: the stored balance read and changed in one place; no change takes it below 0, a
// purchase the balance cannot cover changes nothing, and the typed key reads what was stored.
#include <gtest/gtest.h>

#include <climits>

#include "engine/prefs/Prefs.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/Wallet.h"
#include "support/RuntimeFixture.h"

namespace {

class WalletTest : public gbtest::RuntimeTest {};

TEST_F(WalletTest, ChangesTheStoredBalanceAndNeverTakesItBelowZero) {
  using gb::Wallet;
  EXPECT_EQ(Wallet::balance(), 0) << "nothing stored: the key's default";
  Wallet::setBalance(1000);
  EXPECT_EQ(eng::Prefs::getInt("Coins", -1), 1000);
  EXPECT_TRUE(Wallet::spend(400));
  EXPECT_EQ(Wallet::balance(), 600);
  EXPECT_FALSE(Wallet::spend(601)) << "more than the balance";
  EXPECT_FALSE(Wallet::spend(-5)) << "a negative price";
  EXPECT_EQ(Wallet::balance(), 600);
  Wallet::add(1000);
  EXPECT_EQ(gb::keys::Coins.get(), 1600);
  Wallet::add(-5000);
  EXPECT_EQ(Wallet::balance(), 0);
  Wallet::setBalance(INT_MAX - 10);
  Wallet::add(1000);
  EXPECT_EQ(Wallet::balance(), INT_MAX) << "a reward past the largest balance stops there";
  Wallet::setBalance(-3);
  EXPECT_EQ(Wallet::balance(), 0);
}

TEST_F(WalletTest, TypedKeysReadWithTheirDefaultAndWriteTheirType) {
  EXPECT_EQ(gb::keys::Mode.get(), 1);
  EXPECT_FLOAT_EQ(gb::keys::MusicVolume.get(), 1.0f);
  gb::keys::MusicVolume.set(0.25f);
  EXPECT_FLOAT_EQ(eng::Prefs::getFloat("MusicVolume", -1), 0.25f);
  gb::keys::Mode.set(3);
  EXPECT_EQ(eng::Prefs::getInt("Mode", -1), 3);
}

}  // namespace
