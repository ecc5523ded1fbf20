// The ads SDK's JSON configuration: the shipped file, and bad values kept out with a log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/ads/AdUnits.h"
#include "engine/core/Log.h"
#include "services/ads/AdsConfig.h"

namespace gbtest {
namespace {

namespace ads = services::ads;

// Pins values of the shipped JSON, so a change to that file may need a change here.
TEST(AdsConfig, TheShippedConfigurationReadsCleanly) {
  eng::LogCapture log;
  // Built from the source directory, so the result does not depend on where the test is started.
  const auto file = std::filesystem::path(GB_SOURCE_DIR) / "content/config/ads.json";
  const ads::AdsConfig c = ads::AdsConfig::fromFile(file);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_EQ(c.seed, 7u);
  EXPECT_EQ(c.adapters.size(), 3u);
  const ads::UnitConfig& rewarded = c.unit(content::ad_units::kRewarded);
  EXPECT_DOUBLE_EQ(rewarded.fillRate, 0.8);
  EXPECT_DOUBLE_EQ(rewarded.minLatencySeconds, 0.6);
  EXPECT_EQ(rewarded.maxPaidMicros, 40000);
  EXPECT_EQ(c.unit(content::ad_units::kInterstitial).adapterClassName,
            "com.gearbolt.ads.mediation.BoltExchangeAdapter");
  // A unit the file does not list is served with the settings of defaultUnit.
  EXPECT_EQ(c.unit("some/other/unit").adapterClassName, c.defaultUnit.adapterClassName);
}

TEST(AdsConfig, BadValuesAreLoggedAndTheDefaultsKept) {
  eng::LogCapture log;
  // Each member is judged by itself: a refused value costs that member its setting, and its
  // neighbours are still read.
  const ads::AdsConfig c = ads::AdsConfig::fromJson(R"({
      "seed": -3,
      "precision": "Roughly",
      "adapters": [{"name": "a.Ready"}, {"state": "ready"}, {"name": "b.Slow", "state": "not ready"}],
      "defaultUnit": {"fillRate": 1.5, "loadLatencySeconds": [2, 1], "paidMicros": [10, 20]},
      "units": {"u": {"fillRate": 0.25}, "v": 7},
      "faults": {"duplicate": "yes", "outOfOrder": true}
    })",
                                                    "test");
  const ads::AdsConfig d = ads::AdsConfig::defaults();
  EXPECT_EQ(c.seed, d.seed);
  EXPECT_EQ(c.precision, d.precision);
  // The entry without a name is dropped, so "b.Slow" moves from index 2 in the document to index 1
  // here. "a.Ready" gives no state and counts as ready.
  ASSERT_EQ(c.adapters.size(), 2u);
  EXPECT_EQ(c.adapters[0].status.state, ads::AdapterState::Ready);
  EXPECT_EQ(c.adapters[1].status.state, ads::AdapterState::NotReady);
  // A fill rate of 1.5 is above 1 and is refused, as is the latency range [2, 1], whose ends are
  // reversed; the paid range [10, 20] beside them is taken.
  EXPECT_DOUBLE_EQ(c.defaultUnit.fillRate, d.defaultUnit.fillRate);
  EXPECT_DOUBLE_EQ(c.defaultUnit.maxLatencySeconds, d.defaultUnit.maxLatencySeconds);
  EXPECT_EQ(c.defaultUnit.maxPaidMicros, 20);
  EXPECT_DOUBLE_EQ(c.unit("u").fillRate, 0.25);
  // The 20 comes from this document's defaultUnit, not from the built-in defaults.
  EXPECT_EQ(c.unit("u").maxPaidMicros, 20) << "a unit's missing members come from defaultUnit";
  EXPECT_FALSE(c.faults.duplicate);
  // The bad "duplicate", a string where a boolean belongs, does not take its neighbour down with
  // it.
  EXPECT_TRUE(c.faults.outOfOrder);
  // The log names the place in the document: adapters[1] is the index as written, before the
  // nameless entry was dropped.
  for (const char* bad : {"'seed'", "'precision'", "adapters[1]", "'fillRate'", "'loadLatencySeconds'",
                          "unit 'v'", "'duplicate'"})
    EXPECT_TRUE(log.contains(bad)) << bad;

  // Clears the lines of the first document so the next check can be met only by the broken one.
  log.clear();
  const ads::AdsConfig broken = ads::AdsConfig::fromJson("{ not json", "broken");
  EXPECT_TRUE(log.contains("Ads config broken is not a JSON object"));
  EXPECT_EQ(broken.adapters.size(), d.adapters.size());
}

// Hostile documents and values: each is refused with a log line and every number keeps its
// default, so nothing downstream (revenue sums, timers) sees an overflowing value.
TEST(AdsConfig, HostileValuesAndDocumentsKeepTheDefaults) {
  struct Case {
    const char* name;
    std::string text;
    // Text that the log must contain for this case.
    const char* logged;
  };
  // Nesting this deep could exhaust the stack of a parser that recurses once per bracket, so the
  // document has to be refused before that.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {"paid 1e30", R"({"defaultUnit": {"paidMicros": [0, 1e30]}})", "'paidMicros'"},
      {"paid both 1e30", R"({"defaultUnit": {"paidMicros": [1e30, 1e30]}})", "'paidMicros'"},
      {"paid negative", R"({"defaultUnit": {"paidMicros": [-5, 10]}})", "'paidMicros'"},
      {"latency 1e300", R"({"defaultUnit": {"loadLatencySeconds": [0, 1e300]}})", "'loadLatencySeconds'"},
      {"reward 1e300", R"({"defaultUnit": {"rewardAmount": 1e300}})", "'rewardAmount'"},
      {"seed float", R"({"seed": 1e30})", "'seed'"},
      {"seed negative", R"({"seed": -1})", "'seed'"},
      {"adapter latency", R"({"adapters": [{"name": "a", "latencyMillis": 1e30}]})", "'latencyMillis'"},
      {"delay", R"({"faults": {"delaySeconds": 1e30}})", "'delaySeconds'"},
      {"close delay", R"({"closeDelaySeconds": -1e30})", "'closeDelaySeconds'"},
      {"deep", R"({"defaultUnit": )" + deep + "}", "is not a JSON object"},
      {"huge", R"({"currencyCode": ")" + std::string(5 << 20, 'x') + "\"}", "is not a JSON object"},
      {"number overflow", R"({"seed": 1e400})", "is not a JSON object"},
  };
  const ads::AdsConfig d = ads::AdsConfig::defaults();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so a line logged by an earlier one cannot satisfy the check.
    eng::LogCapture log;
    const ads::AdsConfig a = ads::AdsConfig::fromJson(c.text, "test");
    EXPECT_TRUE(log.contains(c.logged));
    // Each case checks all of these members, not just its own, so a refused value cannot spill
    // into another.
    EXPECT_EQ(a.seed, d.seed);
    EXPECT_EQ(a.defaultUnit.minPaidMicros, d.defaultUnit.minPaidMicros);
    // A range is refused as a whole: [-5, 10] loses its 10 along with the negative end.
    EXPECT_EQ(a.defaultUnit.maxPaidMicros, d.defaultUnit.maxPaidMicros);
    EXPECT_EQ(a.defaultUnit.maxLatencySeconds, d.defaultUnit.maxLatencySeconds);
    EXPECT_EQ(a.defaultUnit.rewardAmount, d.defaultUnit.rewardAmount);
    EXPECT_EQ(a.closeDelaySeconds, d.closeDelaySeconds);
    EXPECT_EQ(a.faults.delaySeconds, d.faults.delaySeconds);
    // Converting 1e30 to an integer type would overflow, possibly to a negative latency.
    for (const auto& adapter : a.adapters) EXPECT_GE(adapter.status.latencyMillis, 0);
  }

  eng::LogCapture log;
  // The path exists but is no file, so a mere existence check would let it through; the result
  // must still be the defaults.
  const auto dir = std::filesystem::path(GB_SOURCE_DIR) / "tests";
  const ads::AdsConfig fromDir = ads::AdsConfig::fromFile(dir);
  EXPECT_TRUE(log.contains("couldn't be read")) << "a directory named as the file";
  EXPECT_EQ(fromDir.adapters.size(), d.adapters.size());
}

}  // namespace
}  // namespace gbtest
