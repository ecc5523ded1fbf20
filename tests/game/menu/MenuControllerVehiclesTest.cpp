/*
 * Covers the vehicle panel: browsing, ownership, buying and selecting. NextCharacter() and
 * PreviousCharacter() move the shown vehicle, while the stored selection changes on a purchase or
 * a selection and is what the panel returns to on entry. Ownership is one stored key per vehicle,
 * and the controls follow it: select for an owned vehicle, and buy, price and video for one that
 * is not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menu/MenuController.h"
#include "game/menu/MenuControllerTestSupport.h"

namespace gb {
namespace {

using gbtest::MenuControllerTest;
namespace k = gb::keys;

TEST_F(MenuControllerTest, BrowsingWrapsAndShowsOwnershipAndPrice) {
  eng::Prefs::setInt(k::characterKey(0), 0);  // vehicle 0 is owned whatever its key says
  eng::Prefs::setInt(k::characterKey(3), 1);
  MenuController* m = enterAgain();
  EXPECT_EQ(m->shownVehicle(), 0);
  EXPECT_EQ(vehicleControls(*m), "Sbpv");

  m->PreviousCharacter();
  EXPECT_EQ(m->shownVehicle(), 3) << "previous from 0 wraps to the last";
  EXPECT_EQ(shownVehicles(*m), std::vector<int>{3});
  EXPECT_EQ(vehicleControls(*m), "Sbpv") << "owned through its key";

  m->NextCharacter();
  EXPECT_EQ(m->shownVehicle(), 0) << "next from the last wraps to 0";
  EXPECT_EQ(vehicleControls(*m), "Sbpv");

  // Two steps from 0 reach vehicle 2, whose key was never set and whose price is 1500.
  m->NextCharacter();
  m->NextCharacter();
  EXPECT_EQ(m->shownVehicle(), 2);
  EXPECT_EQ(shownVehicles(*m), std::vector<int>{2});
  EXPECT_EQ(vehicleControls(*m), "sBPV");
  EXPECT_EQ(m->VahiclePriceText->text, "1500");
}

TEST_F(MenuControllerTest, PurchaseTable) {
  struct Row {
    int coins;
    int vehicle;
    bool bought;
    int coinsAfter;
    const char* message;
  };
  // A purchase needs coins equal to or above the price and takes the price off: 1000 - 500 = 500.
  // Otherwise the message names the shortfall: 500 - 300 = 200, or 3000 - 2999 = 1.
  const Row rows[] = {
      {1000, 1, true, 500, "Purchase Successfull, Item Unlocked..."},
      {1500, 2, true, 0, "Purchase Successfull, Item Unlocked..."},  // exactly the price
      {300, 1, false, 300, "You Need More Then 200 Coins"},
      {2999, 3, false, 2999, "You Need More Then 1 Coins"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("coins " + std::to_string(row.coins) + ", vehicle " + std::to_string(row.vehicle));
    // Clears the ownership, selection and coins left by the previous row, so browsing starts at
    // vehicle 0 again and row.vehicle steps reach the wanted one.
    eng::Prefs::deleteAll();
    MenuController* m = enterAgain(row.coins);
    m->gotoVahicleSelection();
    for (int i = 0; i < row.vehicle; ++i) m->NextCharacter();

    m->buyVahicleBtn();
    EXPECT_EQ(storedInt(k::kCoins), row.coinsAfter);
    EXPECT_EQ(storedInt(k::characterKey(row.vehicle)), row.bought ? 1 : 0);
    // A purchase also selects the vehicle; a refused one leaves the selection at 0.
    EXPECT_EQ(storedInt(k::kSelectedPlayer), row.bought ? row.vehicle : 0);
    const std::string shownCoins = std::to_string(row.coinsAfter);
    EXPECT_EQ(coinTexts(*m), shownCoins + "/" + shownCoins + "/" + shownCoins);
    EXPECT_EQ(vehicleControls(*m), row.bought ? "Sbpv" : "sBPV");
    EXPECT_EQ(shownPanels(*m), "vehicle") << "a purchase stays on the vehicle panel";
    EXPECT_TRUE(shown(m->warnningEnoughCoinVahicleTxt));
    EXPECT_EQ(m->warnningEnoughCoinVahicleTxt->text, row.message);
    runFor(2.9);
    EXPECT_TRUE(shown(m->warnningEnoughCoinVahicleTxt));
    runFor(0.2);
    EXPECT_FALSE(shown(m->warnningEnoughCoinVahicleTxt)) << "hidden again after 3 s";
  }
}

// The second message does not cancel the first one's 3 s timer. That timer fires 3 s after the
// first purchase attempt, so at 3.1 s the text is hidden although it was renewed at 2 s.
TEST_F(MenuControllerTest, AnEarlierMessageTimerHidesALaterMessage) {
  MenuController* m = enterAgain(0);
  m->gotoVahicleSelection();
  m->NextCharacter();
  m->buyVahicleBtn();
  runFor(2);
  m->buyVahicleBtn();
  runFor(1.1);
  EXPECT_FALSE(shown(m->warnningEnoughCoinVahicleTxt));
}

TEST_F(MenuControllerTest, LeavingAndEnteringTheVehiclePanelShowsTheSelectedVehicleAndSelectingKeepsIt) {
  eng::Prefs::setInt(k::kSelectedPlayer, 1);
  eng::Prefs::setInt(k::characterKey(1), 1);
  MenuController* m = enterAgain();
  m->gotoVahicleSelection();
  m->NextCharacter();  // vehicle 2, not owned
  ASSERT_EQ(vehicleControls(*m), "sBPV");
  m->CharSectionBackButton();
  m->gotoVahicleSelection();
  EXPECT_EQ(m->shownVehicle(), 1);
  EXPECT_EQ(shownVehicles(*m), std::vector<int>{1});
  EXPECT_EQ(vehicleControls(*m), "Sbpv");

  // Stored while the menu is already open, so the layout checked below must come from a refresh
  // made by selectVahicleBtn().
  eng::Prefs::setInt(k::clearLevelsModeKey(1), 1);
  m->selectVahicleBtn();
  EXPECT_EQ(storedInt(k::kSelectedPlayer), 1);
  EXPECT_EQ(shownPanels(*m), "episode");
  EXPECT_EQ(levelLayout(*m), "C+ *+ R+ L- L-") << "selecting refreshes the level panel";

  m->exitBtnAction();
  EXPECT_EQ(shownPanels(*m), "vehicle");
  m->GoToEpisodeSelection();
  EXPECT_EQ(shownPanels(*m), "episode");
  m->GoToEpisodeSelection();  // the vehicle panel is not shown: nothing
  EXPECT_EQ(shownPanels(*m), "episode");
}

// The menu has four vehicles, so index 9 is out of range: it is reported in the log and vehicle 0
// is shown instead.
TEST_F(MenuControllerTest, AStoredSelectionPastTheVehicleListShowsVehicleZero) {
  eng::Prefs::setInt(k::kSelectedPlayer, 9);
  MenuController* m = enterAgain();
  EXPECT_EQ(m->shownVehicle(), 0);
  EXPECT_EQ(shownVehicles(*m), std::vector<int>{0});
  EXPECT_TRUE(log.contains("stored SelectedPlayer 9"));
  m->buyVahicleBtn();  // acts on vehicle 0 without reading past the price list
  // Vehicle 0 is priced 0, so the balance stays at 1000.
  EXPECT_EQ(storedInt(k::kCoins), 1000);
}

}  // namespace
}  // namespace gb
