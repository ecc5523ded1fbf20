// Seeded random numbers: reproducible, integer ranges exclusive at the top, float ranges
// inclusive, upside-down ranges swapped.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::RandomSource;

// Each round takes three draws in a fixed order, so n = 100 gives 300 numbers and covers the
// integer and float overloads together. Equality on the vectors is exact, so two sources must
// agree draw by draw.
std::vector<double> draws(RandomSource& r, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(r.value());
    out.push_back(r.range(-50, 50));
    out.push_back(r.range(-1.0f, 1.0f));
  }
  return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  RandomSource a(42), b(42), other(43);
  const auto first = draws(a, 100);
  EXPECT_EQ(first, draws(b, 100));
  EXPECT_NE(first, draws(other, 100));
  // The source has already given 300 numbers here, so seeding must rewind it fully rather than mix
  // the seed into its present state.
  a.seed(42);
  EXPECT_EQ(draws(a, 100), first);
}

TEST(RandomTest, IntegerRangesExcludeTheTopAndCoverTheRest) {
  struct Case {
    int min, max;
    int lowest, highest;  // what may come out, both included
  };
  // An empty range such as 5..5 gives its bound, while 5..2 becomes 2..5 with 5 left out, hence 2
  // to 4.
  for (Case c : {Case{0, 3, 0, 2}, Case{-2, 2, -2, 1}, Case{7, 8, 7, 7}, Case{5, 5, 5, 5},
                 Case{5, 2, 2, 4},  // upside down: swapped
                 Case{INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
                 Case{INT_MIN, INT_MIN + 3, INT_MIN, INT_MIN + 2}}) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    RandomSource r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = r.range(c.min, c.max);
      ASSERT_GE(v, c.lowest);
      ASSERT_LE(v, c.highest);
      seen.insert(v);
    }
    // Checks that no value is skipped: for -2..2 the count must be 1 - (-2) + 1 = 4. The fixed
    // seed makes the outcome repeatable.
    EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1);
  }
  RandomSource wide(7);
  // The width of this range does not fit in an int. The bounds are also upside down, so after the
  // swap INT_MAX is the excluded top.
  for (int i = 0; i < 2000; ++i) ASSERT_NE(wide.range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
  struct Case {
    float min, max;
  };
  for (Case c : {Case{0, 1}, Case{-3, 3}, Case{2, -2}, Case{1.5f, 1.5f}}) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    RandomSource r(11);
    // Starting each extreme at the opposite end lets the first draw replace both.
    float least = hi, most = lo;
    for (int i = 0; i < 5000; ++i) {
      const float v = r.range(c.min, c.max);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      least = std::min(least, v);
      most = std::max(most, v);
    }
    // Spread over the whole range, not a corner of it.
    EXPECT_LE(least, lo + (hi - lo) * 0.01f);
    // For -3..3 the margin is 0.06, so some draw must reach 2.94 or more. For 1.5..1.5 the margin
    // is zero.
    EXPECT_GE(most, hi - (hi - lo) * 0.01f);
  }
}

using RandomFacadeTest = gbtest::RuntimeTest;

TEST_F(RandomFacadeTest, InitStateReseedsTheRunsSource) {
  eng::Random::initState(5);
  // The facade and this source stay in step only while both make the same calls in the same order,
  // since they are compared after every draw.
  RandomSource same(5);
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(eng::Random::range(0, 1000), same.range(0, 1000));
    ASSERT_EQ(eng::Random::range(0.0f, 10.0f), same.range(0.0f, 10.0f));
    ASSERT_EQ(eng::Random::value(), same.value());
  }
}

}  // namespace
