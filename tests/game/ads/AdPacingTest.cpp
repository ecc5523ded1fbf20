// The full-screen pacing: each limit alone, the first-session grace only in a first session, and
// no limit at all when every value is 0.
#include "game/ads/AdPacing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gbtest {
namespace {

using gb::AdPacing;
using gb::AdPacingLimits;

// One row of the table: a session is started, the history is replayed, and a full-screen ad is
// asked for at one moment.
struct PacingCase {
  const char* name;
  // Filled by position: minimum interval, session cap, first-session grace, wait after a rewarded
  // ad. The cap is a count, the others are seconds, and 0 switches a limit off.
  AdPacingLimits limits;
  bool firstSession;
  std::function<void(AdPacing&)> history;  // what happened before the ask
  // Seconds on the same scale as the times in the history; the grace is measured from 0 on it.
  double now;
  const char* refusedWith;  // a part of the reason, or nullptr when the ad may show
};

class AdPacingCases : public ::testing::TestWithParam<PacingCase> {};

// The session starts before the history is replayed, since starting one clears what was recorded.
// Rows without a history hold an empty function, which must not be called.
TEST_P(AdPacingCases, RefusesOnlyWhatALimitForbids) {
  const PacingCase& c = GetParam();
  AdPacing pacing;
  pacing.startSession(c.firstSession);
  if (c.history) c.history(pacing);
  const auto why = pacing.refusal(c.now, c.limits);
  if (!c.refusedWith) {
    EXPECT_FALSE(why) << *why;
  } else {
    // Ends the test here when nothing was refused, so the next line never reads a missing reason.
    ASSERT_TRUE(why);
    EXPECT_NE(why->find(c.refusedWith), std::string::npos) << *why;
  }
}

void shownAt(AdPacing& p, std::vector<double> times) {
  for (double t : times) p.fullScreenShown(t);
}

// Limits are tried on both sides of their end, which is itself allowed: a grace of 30 refuses at
// 29.9 and lets the ad through at 30. The last row sets an interval and a cap of 1 to show that a
// rewarded ad counts towards neither.
INSTANTIATE_TEST_SUITE_P(
    Limits, AdPacingCases,
    ::testing::Values(
        PacingCase{"NoLimitsAnythingGoes",
                   {},
                   true,
                   [](AdPacing& p) {
                     shownAt(p, {1, 2, 3, 4});
                   },
                   4.1,
                   nullptr},
        PacingCase{
            "GraceInTheFirstSession", {0, 0, 30, 0}, true, {}, 29.9, "first-session grace: 0.1 s left"},
        PacingCase{"GraceOver", {0, 0, 30, 0}, true, {}, 30, nullptr},
        PacingCase{"NoGraceInALaterSession", {0, 0, 30, 0}, false, {}, 1, nullptr},
        PacingCase{"IntervalSinceTheLastShown",
                   {45, 0, 0, 0},
                   false,
                   [](AdPacing& p) {
                     // Only the latest showing matters: 50 + 45 = 95, so 1.0 s is left at 94,
                     // while counting from 10 would have ended at 55.
                     shownAt(p, {10, 50});
                   },
                   94,
                   "minimum interval: 1.0 s left"},
        PacingCase{"IntervalOver", {45, 0, 0, 0}, false, [](AdPacing& p) { shownAt(p, {50}); }, 95, nullptr},
        PacingCase{"SessionCapReached",
                   {0, 2, 0, 0},
                   false,
                   [](AdPacing& p) {
                     // Asked at 500, long after both showings, because the cap does not wear off
                     // with time.
                     shownAt(p, {1, 2});
                   },
                   500,
                   "session cap of 2 reached"},
        PacingCase{"UnderTheCap", {0, 2, 0, 0}, false, [](AdPacing& p) { shownAt(p, {1}); }, 500, nullptr},
        PacingCase{"AfterARewardedAd",
                   {0, 0, 0, 20},
                   false,
                   [](AdPacing& p) { p.rewardedClosed(100); },
                   110,
                   "after a rewarded ad: 10.0 s left"},
        PacingCase{"LongAfterARewardedAd",
                   {0, 0, 0, 20},
                   false,
                   [](AdPacing& p) { p.rewardedClosed(100); },
                   120,
                   nullptr},
        PacingCase{"ARewardedAdIsNoFullScreenShowing",
                   {45, 1, 0, 0},
                   false,
                   [](AdPacing& p) { p.rewardedClosed(5); },
                   6,
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// At 42 the interval (until 100), the cap of 1 and the wait after the rewarded ad (until 101) each
// forbid an ad, so just the refusal is checked, not its reason. The second session asks at 1,
// earlier than the old times, and would be refused if any of them survived or if the grace
// applied.
TEST(AdPacing, ANewSessionForgetsTheLastOne) {
  AdPacing pacing;
  pacing.startSession(true);
  pacing.fullScreenShown(40);
  pacing.rewardedClosed(41);
  const AdPacingLimits limits{60, 1, 30, 60};
  EXPECT_TRUE(pacing.refusal(42, limits));
  pacing.startSession(false);
  EXPECT_EQ(pacing.shownThisSession(), 0);
  EXPECT_FALSE(pacing.refusal(1, limits));
}

}  // namespace
}  // namespace gbtest
