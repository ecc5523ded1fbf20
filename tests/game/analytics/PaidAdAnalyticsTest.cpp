/*
 * Checks how a paid ad impression turns into an analytics event. The engine backend sends each
 * payment as it comes; the service backend adds it to a sum kept per ad kind as text in Prefs,
 * sends one event with the whole sum once that reaches 0.01, and then stores 0. The fixture pays
 * in micros, a million to one currency unit, and reads the stored text back; the last test covers
 * the text format itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/analytics/TessikAnalysisManager.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {
namespace {

using T = TessikAnalysisManager::AnalyticsType;
using Strings = std::vector<std::string>;
using services::ads::AdValue;
using services::ads::PrecisionType;
using services::ads::ResponseInfo;

class PaidAdAnalyticsTest : public gbtest::AnalyticsTest {
 protected:
  static void pay(TessikAnalysisManager& m, const std::string& kind, int64_t micros,
                  std::string currency = "USD") {
    m.PaidAdAnalytics(kind, ResponseInfo{"r1", "SimAdapter"},
                      AdValue{micros, std::move(currency), PrecisionType::Estimated});
  }
  // The fallback text tells a key that was never written from one holding "0".
  static std::string stored(const std::string& kind) {
    return eng::Prefs::getString(keys::troasKey(kind), "<absent>");
  }
};

TEST_F(PaidAdAnalyticsTest, EngineBackendSendsEachPaidEventAndStoresNothing) {
  TessikAnalysisManager* m = make(T::ENGINE);
  pay(*m, "INTERSTITIAL", 4000);
  pay(*m, "INTERSTITIAL", 7000);
  // A payment without a network or currency is still sent, with those values left empty.
  m->PaidAdAnalytics("BANNER", ResponseInfo{}, AdValue{12, "", PrecisionType::Precise});
  EXPECT_EQ(described(), (Strings{"paid_ad_impressions[currency=USD,network=SimAdapter,precision=Estimated,"
                                  "valueMicros=4000](engine)",
                                  "paid_ad_impressions[currency=USD,network=SimAdapter,precision=Estimated,"
                                  "valueMicros=7000](engine)",
                                  "paid_ad_impressions[currency=,network=,precision=Precise,"
                                  "valueMicros=12](engine)"}));
  EXPECT_FALSE(eng::Prefs::hasKey(keys::troasKey("INTERSTITIAL")));
  EXPECT_FALSE(eng::Prefs::hasKey(keys::troasKey("BANNER")));
}

TEST_F(PaidAdAnalyticsTest, ServiceBackendAccumulatesPerKindAndReportsFromOneCent) {
  TessikAnalysisManager* m = make(T::SERVICE);
  pay(*m, "INTERSTITIAL", 4000);
  EXPECT_TRUE(described().empty());
  EXPECT_EQ(stored("INTERSTITIAL"), "0.004");
  EXPECT_TRUE(log.contains("currentImpressionRevenue    0.004"));
  EXPECT_TRUE(log.contains("previousTroasCache    0"));
  EXPECT_TRUE(log.contains("currentTroasCache    0.004"));

  pay(*m, "REWARDED", 3000);
  pay(*m, "REWARDED_INTERSTITIAL", 9000);
  EXPECT_EQ(stored("REWARDED"), "0.003") << "kinds do not mix";
  EXPECT_EQ(stored("REWARDED_INTERSTITIAL"), "0.009");
  EXPECT_EQ(stored("INTERSTITIAL"), "0.004");

  log.clear();
  // 0.004 + 0.007 = 0.011 passes the 0.01 limit; the event carries the sum, not this payment's
  // 0.007, and only this kind's sum goes back to 0.
  pay(*m, "INTERSTITIAL", 7000);
  EXPECT_TRUE(log.contains("previousTroasCache    0.004"));
  EXPECT_TRUE(log.contains("currentTroasCache    0.011"));
  EXPECT_EQ(described(), (Strings{"paid_ad_impressions_new[value=0.011,currency=USD,"
                                  "precision=Estimated,network=SimAdapter](service)"}));
  EXPECT_EQ(stored("INTERSTITIAL"), "0");
  EXPECT_EQ(stored("REWARDED"), "0.003");

  // Exactly one cent on an empty accumulator goes at once; the sums persist across runs.
  pay(*m, "STATIC", 10000);
  EXPECT_EQ(described().size(), 2u);
  EXPECT_EQ(described().back(),
            "paid_ad_impressions_new[value=0.01,currency=USD,"
            "precision=Estimated,network=SimAdapter](service)");
  EXPECT_EQ(stored("STATIC"), "0");
  // Prefs outlive the restart but the event record does not: 0.003 from the first run plus 0.007
  // makes 0.01, and exactly one event is then recorded.
  restart();
  m = make(T::SERVICE);
  pay(*m, "REWARDED", 7000);
  ASSERT_EQ(described().size(), 1u);
  // The 35 characters include the comma after 0.01, so a longer number such as 0.0100001 would not
  // match.
  EXPECT_EQ(described()[0].substr(0, 35), "paid_ad_impressions_new[value=0.01,");
}

TEST_F(PaidAdAnalyticsTest, NothingHappensWhileTheAdManagerSwitchIsOffOrWithoutABackend) {
  for (T type : {T::ENGINE, T::SERVICE}) {
    restart();
    TessikAnalysisManager* m = make(type);
    m->sendAdPaidEvents = [] { return false; };
    // 50000 micros are 0.05, over the limit, so it is the switch that holds the event back; the
    // missing key shows that nothing was added up either.
    pay(*m, "BANNER", 50000);
    EXPECT_TRUE(described().empty());
    EXPECT_FALSE(eng::Prefs::hasKey(keys::troasKey("BANNER")));
  }
  restart();
  TessikAnalysisManager* m = make(T::NONE);
  pay(*m, "BANNER", 50000);
  EXPECT_TRUE(log.contains("No analytics sent"));
  m->analyticsType = T::SOCIAL;
  pay(*m, "BANNER", 50000);
  EXPECT_TRUE(described().empty());
  EXPECT_FALSE(eng::Prefs::hasKey(keys::troasKey("BANNER")));
}

TEST_F(PaidAdAnalyticsTest, AFailedReportKeepsTheAccumulatorAsItWas) {
  TessikAnalysisManager* m = make(T::SERVICE);
  pay(*m, "NATIVE", 6000);
  // 0.006 + 0.006 = 0.012 is due for a report, which fails; the stored text must then be neither
  // 0.012 nor 0, so the sum may change only after the report has succeeded.
  pay(*m, "NATIVE", 6000, std::string(101, 'C'));  // currency text over the service's limit
  EXPECT_TRUE(described().empty());
  EXPECT_TRUE(log.contains("Exception: "));
  EXPECT_EQ(stored("NATIVE"), "0.006");
}

TEST_F(PaidAdAnalyticsTest, StoredTextInEitherDecimalFormatIsReadAndUnreadableCountsAsZero) {
  // Each row pays micros on top of the stored text: 0,004 + 0.001 = 0.005; 0.0099 + 0.0001 = 0.01,
  // which is reported and leaves 0; unreadable text gives 0 + 0.002 = 0.002.
  const struct {
    std::string text;
    int64_t micros;
    bool readable;
    std::string after;  // stored afterwards
  } cases[] = {
      {"0,004", 1000, true, "0.005"},                                 // a device format with a decimal comma
      {" +4e-3 ", 1000, true, "0.005"},  {"0.0099", 100, true, "0"},  // reaches one cent: reported, reset
      {"abc", 2000, false, "0.002"},     {"", 2000, false, "0.002"},
      {"1.234,5", 2000, false, "0.002"},  // grouped: not one of the two formats
      {"0.004x", 2000, false, "0.002"},
  };
  for (const auto& c : cases) {
    restart();
    TessikAnalysisManager* m = make(T::SERVICE);
    eng::Prefs::setString(keys::troasKey("OPEN_AD"), c.text);
    log.clear();
    pay(*m, "OPEN_AD", c.micros);
    SCOPED_TRACE("stored \"" + c.text + "\"");
    EXPECT_EQ(stored("OPEN_AD"), c.after);
    // Works both ways: the message must appear for unreadable text and be absent for readable
    // text.
    EXPECT_EQ(log.contains("is not a number; counted as 0"), !c.readable);
    if (!c.readable) EXPECT_TRUE(log.contains("previousTroasCache    0"));
  }
}

TEST(RevenueTextTest, WritesOneFixedFormatThatReadsBack) {
  for (double v : {0.0, 0.004, 0.011, 0.0099999, 1.5, 123456.789}) {
    std::string text = formatRevenue(v);
    EXPECT_EQ(text.find(','), std::string::npos);
    // No value in the list is -1, so a parse that reports success without writing its result is
    // caught.
    double back = -1;
    ASSERT_TRUE(parseRevenue(text, back)) << text;
    // Exact equality: the text must keep enough digits to restore the same double, so 0.0099999
    // may not be rounded up to one cent.
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(formatRevenue(0.004 + 0.007), "0.011");
  double out = 7;
  EXPECT_FALSE(parseRevenue("--1", out));
  EXPECT_FALSE(parseRevenue("inf", out));
  // A failed parse leaves the caller's value alone, hence the 7 set beforehand.
  EXPECT_EQ(out, 7);
  EXPECT_TRUE(parseRevenue("-0,5", out));
  EXPECT_EQ(out, -0.5);
}

}  // namespace
}  // namespace gb
