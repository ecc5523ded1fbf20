/*
 * Checks the event log on disk, analytics-events.jsonl, by logging through both services and
 * parsing the file again. One test looks at the content of each line: types, escaping, time and
 * sequence number. The other restarts the runtime over the same data directory and damages the end
 * of the file in between. With an empty base URL the fixture sets no transport, so the file is the
 * only output examined.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <string>

#include "AnalyticsFixture.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/EngineAnalytics.h"

namespace {

using gbtest::json;
using services::analytics::AnalyticsClient;
using services::analytics::EngineAnalytics;
using services::analytics::Parameter;

// Wall-clock milliseconds since the epoch, taken before and after logging to bracket the "time"
// field.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class EventLogTest : public gbtest::AnalyticsTest {
 protected:
  EventLogTest() { options.baseUrl.clear(); }  // nothing sent: the log alone is looked at
};

TEST_F(EventLogTest, EachEventIsOneJsonLineWithKindNameTypedParametersTimeAndSeq) {
  // Mixes what JSON must escape (quotes, backslash, newline, tab, a control byte) with two-byte
  // and four-byte UTF-8.
  const std::string tricky = "say \"hi\"\\\n\ttab\x01 caf\xC3\xA9 \xF0\x9F\x9A\x97";
  const int64_t before = nowMs();
  AnalyticsClient::logEvent("Levels", "Win", "3");
  EngineAnalytics::customEvent("paid_ad_impressions", {{"valueMicros", "4000"},
                                                       {"n", 12},
                                                       {"f", 0.25f},
                                                       {"ok", false},
                                                       {"bad", std::numeric_limits<float>::infinity()}});
  // The literal with the bad byte is split in two because a hex escape would otherwise swallow the
  // following "b" as another digit.
  AnalyticsClient::logEvent("texts", {Parameter("tricky", tricky), Parameter("value", 0.011),
                                      Parameter("broken", std::string("a\xFF"
                                                                      "b"))});
  EngineAnalytics::customEvent("line\nbreak \"name\"");
  const int64_t after = nowMs();

  const std::vector<json> lines = gbtest::jsonLines(gbtest::readFile(eventLogFile()));
  ASSERT_EQ(lines.size(), 4u);
  int64_t lastSeq = 0;
  for (const json& line : lines) {
    ASSERT_TRUE(line["seq"].is_number_integer()) << line;
    // lastSeq starts at 0, so this also requires the first sequence number to be positive.
    EXPECT_GT(line["seq"].get<int64_t>(), lastSeq);
    lastSeq = line["seq"].get<int64_t>();
    EXPECT_GE(line["time"].get<int64_t>(), before);
    EXPECT_LE(line["time"].get<int64_t>(), after);
  }
  EXPECT_EQ(lines[0]["kind"], "service");
  EXPECT_EQ(lines[0]["name"], "Levels");
  EXPECT_EQ(lines[0]["params"], json({{"Win", "3"}}));

  const json& engine = lines[1];
  EXPECT_EQ(engine["kind"], "engine");
  // A number passed as text stays a JSON string, while the integer 12 below stays an integer.
  EXPECT_EQ(engine["params"]["valueMicros"], "4000");
  EXPECT_TRUE(engine["params"]["n"].is_number_integer());
  EXPECT_EQ(engine["params"]["n"], 12);
  // 0.25 is exact in binary, so widening the float to double leaves it equal.
  EXPECT_EQ(engine["params"]["f"], 0.25);
  EXPECT_EQ(engine["params"]["ok"], false);
  EXPECT_TRUE(engine["params"]["bad"].is_null()) << "a number JSON cannot hold is sent as null";

  const json& texts = lines[2]["params"];
  EXPECT_EQ(texts["tricky"], tricky);
  EXPECT_EQ(texts["value"], 0.011);
  EXPECT_EQ(texts["broken"],
            "a\xEF\xBF\xBD"
            "b")
      << "a byte that is not UTF-8 becomes U+FFFD";
  EXPECT_EQ(lines[3]["name"], "line\nbreak \"name\"");
}

TEST_F(EventLogTest, TheLogAndTheSeqGoOnAcrossRestartsAndATornLastLineIsEnded) {
  AnalyticsClient::logEvent("first");
  restart();
  AnalyticsClient::logEvent("second");
  { std::ofstream(eventLogFile(), std::ios::app) << "{\"seq\":99,\"ti"; }  // killed mid-line
  // This start finds a file whose last line has no newline and must end that line before anything
  // is appended.
  restart();
  AnalyticsClient::logEvent("third");

  const std::string text = gbtest::readFile(eventLogFile());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::vector<json> parsed;
  std::size_t start = 0, torn = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // With exceptions turned off, parse returns a discarded value for the torn piece instead of
    // throwing.
    json line = json::parse(text.substr(start, end - start), nullptr, false);
    if (line.is_discarded())
      ++torn;
    else
      parsed.push_back(line);
    start = end + 1;
  }
  // Had "third" been appended straight onto the fragment, both would form one unreadable line and
  // only two events would parse.
  EXPECT_EQ(torn, 1u);
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[0]["name"], "first");
  EXPECT_EQ(parsed[2]["name"], "third");
  // The order must hold across both restarts, so the sequence cannot begin again with each
  // runtime.
  EXPECT_LT(parsed[0]["seq"], parsed[1]["seq"]);
  EXPECT_LT(parsed[1]["seq"], parsed[2]["seq"]);
}

}  // namespace
