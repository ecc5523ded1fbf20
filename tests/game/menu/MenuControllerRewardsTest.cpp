/*
 * Checks what the menu pays out after a reward video. With no ad manager in the fixture, the tests
 * raise the pending flags by hand and pass the video's outcome to GiveRewardAfterAd(), which
 * grants coins, a level or a vehicle and writes the result to the preferences. Level and vehicle
 * rewards depend on earlier calls: UnlockLevelAsReward() names the level, and browsing decides the
 * vehicle.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/menu/MenuController.h"
#include "game/menu/MenuControllerTestSupport.h"

namespace gb {
namespace {

using gbtest::MenuControllerTest;
namespace k = gb::keys;

// The reward is 500 coins: storage and the main and level texts jump to 1500, while the vehicle
// text climbs from 1000 by 10 a frame and so needs 50 frames.
TEST_F(MenuControllerTest, CoinRewardStoresAtOnceAndCountsTheVehicleDisplayUpOneStepPerFrame) {
  MenuController* m = enterAgain(1000);
  m->RewardVideoCoins = true;
  m->GiveRewardAfterAd(true);
  EXPECT_FALSE(m->RewardVideoCoins);
  EXPECT_EQ(storedInt(k::kCoins), 1500);
  EXPECT_EQ(coinTexts(*m), "1500/1000/1500");

  step();
  EXPECT_EQ(m->vahicleCoinTxt->text, "1010");
  step();
  EXPECT_EQ(m->vahicleCoinTxt->text, "1020");
  step(8);
  EXPECT_EQ(m->vahicleCoinTxt->text, "1100");

  m->updateCoins();  // the ad manager's refresh in the middle of the count
  EXPECT_EQ(coinTexts(*m), "1500/1500/1500");
  step();
  EXPECT_EQ(m->vahicleCoinTxt->text, "1110") << "the next step writes the running count again";
  // Frames so far are 1 + 1 + 8 + 1 = 11, so 39 more complete the 50.
  step(39);
  EXPECT_EQ(m->vahicleCoinTxt->text, "1500");
  step(5);
  EXPECT_EQ(m->vahicleCoinTxt->text, "1500") << "50 steps, then it ends";
  EXPECT_EQ(storedInt(k::kCoins), 1500);
}

TEST_F(MenuControllerTest, LevelRewardOpensTheLevelAndOffersTheNext) {
  eng::Prefs::setInt(k::kMode, 3);
  eng::Prefs::setInt(k::clearLevelsModeKey(3), 1);
  MenuController* m = enterAgain();
  m->UnlockLevelAsReward(2);
  EXPECT_FALSE(m->RewardUnlockLevel) << "without an ad manager no request is made";
  // The call above has still remembered level 2; just the flag has to be set by hand.
  m->RewardUnlockLevel = true;
  m->GiveRewardAfterAd(true);
  EXPECT_FALSE(m->RewardUnlockLevel);
  EXPECT_EQ(storedInt(k::clearLevelsModeKey(3)), 2);
  // The count is kept per mode, so mode 1 stays at 0 while mode 3 rises from 1 to 2.
  EXPECT_EQ(storedInt(k::clearLevelsModeKey(1)), 0);
  EXPECT_EQ(levelLayout(*m), "C+ C+ *+ R+ L-");
  EXPECT_EQ(storedInt(k::kSelectedLevel), 2);
  EXPECT_EQ(eng::Scenes::activeName(), "MainMenu") << "the level is not started";
}

TEST_F(MenuControllerTest, VehicleRewardOwnsAndSelectsTheShownVehicle) {
  MenuController* m = enterAgain(700);
  m->gotoVahicleSelection();
  m->NextCharacter();
  m->NextCharacter();
  m->RewardVideoCharacter = true;
  m->GiveRewardAfterAd(true);
  EXPECT_FALSE(m->RewardVideoCharacter);
  EXPECT_EQ(storedInt(k::characterKey(2)), 1);
  EXPECT_EQ(storedInt(k::kSelectedPlayer), 2);
  // Vehicle 2 is priced 1500 and the player has 700: the reward ignores the price and charges
  // nothing.
  EXPECT_EQ(storedInt(k::kCoins), 700);
  EXPECT_EQ(vehicleControls(*m), "Sbpv");
  EXPECT_EQ(m->warnningEnoughCoinVahicleTxt->text, "Purchase Successfull, Item Unlocked...");
  EXPECT_EQ(shownPanels(*m), "vehicle");
}

// Coins are tested before the level, and the level flag stays raised, so a second call pays it
// out.
TEST_F(MenuControllerTest, OnlyTheFirstPendingRewardIsGrantedPerCall) {
  MenuController* m = enterAgain(1000);
  m->RewardVideoCoins = m->RewardUnlockLevel = true;
  m->UnlockLevelAsReward(1);
  m->GiveRewardAfterAd(true);
  EXPECT_EQ(storedInt(k::kCoins), 1500);
  EXPECT_EQ(storedInt(k::clearLevelsModeKey(1)), 0);
  EXPECT_TRUE(m->RewardUnlockLevel);
  m->GiveRewardAfterAd(true);
  EXPECT_EQ(storedInt(k::clearLevelsModeKey(1)), 1);
}

TEST_F(MenuControllerTest, AVideoNotEarnedGrantsNothingAndClearsTheCoinAndLevelFlags) {
  MenuController* m = enterAgain(1000);
  m->gotoVahicleSelection();
  m->NextCharacter();
  m->RewardVideoCoins = m->RewardUnlockLevel = m->RewardVideoCharacter = true;
  m->GiveRewardAfterAd(false);
  EXPECT_FALSE(m->RewardVideoCoins);
  EXPECT_FALSE(m->RewardUnlockLevel);
  EXPECT_TRUE(m->RewardVideoCharacter) << "the ad manager clears this one before the call";
  // 60 frames outlast a full 50-frame count, so a count started by mistake would show in the
  // vehicle text.
  step(60);
  EXPECT_EQ(storedInt(k::kCoins), 1000);
  EXPECT_EQ(coinTexts(*m), "1000/1000/1000");
  EXPECT_EQ(storedInt(k::clearLevelsModeKey(1)), 0);
  EXPECT_EQ(storedInt(k::characterKey(1)), 0);
}

TEST_F(MenuControllerTest, RewardRequestsWithoutAnAdManagerDoNothing) {
  MenuController* m = enterAgain();
  m->WatchVideoForCoins();
  m->WatchVideoForCharacterUnlock();
  m->WatchVideoAdToUnlockLevel();
  EXPECT_FALSE(m->RewardVideoCoins);
  EXPECT_FALSE(m->RewardVideoCharacter);
  EXPECT_FALSE(m->RewardUnlockLevel);
}

}  // namespace
}  // namespace gb
