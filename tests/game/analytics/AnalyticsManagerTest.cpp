/*
 * Shows that the singleton's event methods leave no trace, neither a recorded event nor a log
 * line, and that the same instance is returned after a scene load.
 */
#include "game/analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"

namespace gb {
namespace {

using AM = AnalyticsManager;

// These numbers are fixed at compile time: inserting an enumerator in front of them breaks the
// build here.
static_assert(int(AM::rewardedstate::FREE_COINS) == 0 && int(AM::rewardedstate::NO_VIDEO) == 5 &&
              int(AM::rewardedstate::DOUBLE_COINS) == 7);
static_assert(int(AM::levelState::LEVEL_STARTED) == 0 && int(AM::levelState::OTHER_MODES) == 4);

class AnalyticsManagerTest : public gbtest::AnalyticsTest {};

TEST_F(AnalyticsManagerTest, TheSingletonFacadeRecordsNothing) {
  loadScene("Boot", [] {});
  AM* m = AM::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->TimeSpentAnalytics);
  // Drops lines logged before this point, so the check below covers just the calls that follow.
  log.clear();
  m->MoreGamesQuit();
  m->HouseAds_SpecificGameEvent_Click("Game", "Click");
  m->rewarded_watch(AM::rewardedstate::EXTRA_LIFE, 1, 2);
  m->LevelStatus(AM::levelState::LEVEL_ENDED, 3);
  m->miniEvents("Intro", "Done");
  m->AutoFire("Gun", true);
  m->crossPromotionAnalysis("Shown");
  step();
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(log.lines().empty());
  loadScene("Next", [] {});
  step();
  EXPECT_EQ(AM::Instance(), m);
}

}  // namespace
}  // namespace gb
