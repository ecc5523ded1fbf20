/*
 * Checks the client's rules for events and what becomes of an event afterwards. A table of events
 * at and just beyond each limit goes through logEvent, and the record, the queue and the event log
 * are compared around each call, so a rejection must throw and leave no trace. Further tests read
 * accepted events back as text and query them with wasRecorded. The last one uses a fixture
 * without analytics, where the rules still throw but a valid event is only logged as dropped.
 */
#include "services/analytics/AnalyticsClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "AnalyticsFixture.h"

namespace {

using services::analytics::AnalyticsClient;
using services::analytics::AnalyticsError;
using services::analytics::EventKind;
using services::analytics::Parameter;
using services::analytics::RecordedEvent;
using Reason = AnalyticsError::Reason;
using Texts = std::vector<std::pair<std::string, std::string>>;

// The names differ (p0, p1, ...) because a repeated name is merged into one parameter, which would
// make the count smaller than asked for.
std::vector<Parameter> numbered(int count) {
  std::vector<Parameter> out;
  for (int i = 0; i < count; ++i) out.emplace_back("p" + std::to_string(i), "v");
  return out;
}

// Repeats a whole string, where the std::string constructor repeats a single byte: the two-byte
// piece times 100 gives 200 bytes but 100 characters.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class AnalyticsClientTest : public gbtest::AnalyticsTest {};

TEST_F(AnalyticsClientTest, RulesOfTheServiceAcceptTheirLimitsAndRejectBeyond) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One event and its expected outcome. The label goes into the trace, so a failure names its
  // case.
  struct Case {
    const char* label;
    std::string name;
    std::vector<Parameter> parameters;
    std::optional<Reason> rejected;  // nullopt: accepted
    std::string parameter;           // the parameter the error names
  };
  // Limits come in pairs, one accepted and one past it: "E" plus 39 letters is 40 characters and
  // passes, plus 40 is 41 and fails. The two-byte texts show that length counts characters, since
  // 200 bytes are accepted and 202 are refused for being the 101st character.
  const std::vector<Case> cases = {
      {"one letter", "a", {}, std::nullopt, ""},
      {"40 characters", "E" + std::string(39, 'x'), {}, std::nullopt, ""},
      {"letters digits underscores", "Mode_2_Level_10_Win", {}, std::nullopt, ""},
      {"reserved word not at the start", "my_ga_firebase_google_", {}, std::nullopt, ""},
      {"25 parameters", "e", numbered(25), std::nullopt, ""},
      {"parameter name of 40", "e", {Parameter(std::string(40, 'p'), 1.0)}, std::nullopt, ""},
      {"text of 100", "e", {Parameter("t", std::string(100, 'x'))}, std::nullopt, ""},
      {"text of 100 two-byte characters", "e", {Parameter("t", repeat("\xC3\xA9", 100))}, std::nullopt, ""},
      {"empty text", "e", {Parameter("t", "")}, std::nullopt, ""},
      {"numbers at the extremes",
       "e",
       {Parameter("max", std::numeric_limits<double>::max()), Parameter("neg", -0.0)},
       std::nullopt,
       ""},

      {"empty name", "", {}, Reason::EmptyName, ""},
      {"41 characters", "E" + std::string(40, 'x'), {}, Reason::NameTooLong, ""},
      {"starts with a digit", "1st_level", {}, Reason::NameStart, ""},
      {"starts with an underscore", "_level", {}, Reason::NameStart, ""},
      {"a blank", "level start", {}, Reason::NameCharacters, ""},
      {"a hyphen", "level-start", {}, Reason::NameCharacters, ""},
      {"a letter outside ASCII", "caf\xC3\xA9", {}, Reason::NameCharacters, ""},
      {"reserved prefix firebase_", "firebase_x", {}, Reason::ReservedPrefix, ""},
      {"reserved prefix google_", "google_x", {}, Reason::ReservedPrefix, ""},
      {"reserved prefix ga_", "ga_x", {}, Reason::ReservedPrefix, ""},
      {"26 parameters", "e", numbered(26), Reason::TooManyParameters, ""},
      {"empty parameter name", "e", {Parameter("ok", 1), Parameter("", 1)}, Reason::EmptyName, ""},
      {"parameter name of 41",
       "e",
       {Parameter(std::string(41, 'p'), 1.0)},
       Reason::NameTooLong,
       std::string(41, 'p')},
      {"parameter name with a digit first", "e", {Parameter("9lives", "x")}, Reason::NameStart, "9lives"},
      {"parameter name with a dot", "e", {Parameter("a.b", "x")}, Reason::NameCharacters, "a.b"},
      {"parameter name with a reserved prefix",
       "e",
       {Parameter("ga_value", 1)},
       Reason::ReservedPrefix,
       "ga_value"},
      {"text of 101", "e", {Parameter("t", std::string(101, 'x'))}, Reason::ValueTooLong, "t"},
      {"text of 101 two-byte characters",
       "e",
       {Parameter("t", repeat("\xC3\xA9", 101))},
       Reason::ValueTooLong,
       "t"},
      {"not a number", "e", {Parameter("v", nan)}, Reason::ValueNotFinite, "v"},
      {"infinite", "e", {Parameter("v", -INFINITY)}, Reason::ValueNotFinite, "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Taken anew for each case, because the accepted ones pile up in the same record and queue.
    const std::size_t before = analytics().recorded().size();
    const std::size_t queuedBefore = analytics().queued();
    if (!c.rejected) {
      EXPECT_NO_THROW(AnalyticsClient::logEvent(c.name, c.parameters));
      EXPECT_EQ(analytics().recorded().size(), before + 1);
      continue;
    }
    // A plain try block instead of EXPECT_THROW, so that the reason, the parameter and the message
    // can be examined. If nothing is thrown, ADD_FAILURE reports it and the loop goes on to the
    // next case.
    try {
      AnalyticsClient::logEvent(c.name, c.parameters);
      ADD_FAILURE() << "accepted";
    } catch (const AnalyticsError& e) {
      EXPECT_EQ(e.reason(), *c.rejected) << e.what();
      // Cases that leave the parameter blank make no claim about what the error names.
      if (!c.parameter.empty()) EXPECT_EQ(e.parameter(), c.parameter) << e.what();
      EXPECT_NE(std::string(e.what()).find("analytics:"), std::string::npos) << e.what();
      // The message has to fit on one line of a log.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
    EXPECT_EQ(analytics().recorded().size(), before) << "a rejected event is kept nowhere";
    EXPECT_EQ(analytics().queued(), queuedBefore);
  }
  // Compared once over all the cases: an event that reached only one of the two would make the
  // counts differ.
  EXPECT_EQ(eventLog().size(), analytics().recorded().size());
}

TEST_F(AnalyticsClientTest, CallersCatchTheErrorAsARuntimeError) {
  // As the game does: any failure raised by the client is caught and logged.
  std::string caught;
  // If nothing were thrown, caught would stay empty and both searches below would fail, so no
  // separate check is needed.
  try {
    AnalyticsClient::logEvent("11");
  } catch (const std::runtime_error& e) {
    caught = e.what();
  }
  EXPECT_NE(caught.find("\"11\""), std::string::npos) << caught;
  EXPECT_NE(caught.find("letter"), std::string::npos) << caught;
}

// Covers the forms of logEvent: a name alone, a name with one key and value, and a name with a
// parameter list. Whichever is used, the record holds text pairs in the order given.
TEST_F(AnalyticsClientTest, AcceptedEventsAreRecordedWithTheirParametersAsText) {
  AnalyticsClient::logEvent("Session_2_Minutes");
  AnalyticsClient::logEvent("Levels", "Win", "3");
  AnalyticsClient::logEvent("Ads_Analysis", "Ads", std::string("OPEN AD"));
  AnalyticsClient::logEvent("paid_ad_impressions_new",
                            {Parameter("value", 0.011), Parameter("currency", "USD"),
                             Parameter("precision", ""), Parameter("count", 3)});
  // The second "a" overwrites the value 1 with -2.5 but does not move behind "b".
  AnalyticsClient::logEvent("twice", {Parameter("a", 1), Parameter("b", 2), Parameter("a", -2.5)});

  const std::vector<RecordedEvent> events = services::analytics::recordedEvents();
  // Fatal on a mismatch, since the lines below index up to events[4].
  ASSERT_EQ(events.size(), 5u);
  for (const auto& e : events) EXPECT_EQ(e.kind, EventKind::Service);
  EXPECT_EQ(events[0].name, "Session_2_Minutes");
  EXPECT_TRUE(events[0].parameters.empty());
  EXPECT_EQ(events[1].parameters, (Texts{{"Win", "3"}}));
  EXPECT_EQ(events[2].parameters, (Texts{{"Ads", "OPEN AD"}}));
  EXPECT_EQ(events[3].parameters,
            (Texts{{"value", "0.011"}, {"currency", "USD"}, {"precision", ""}, {"count", "3"}}));
  EXPECT_EQ(events[4].parameters, (Texts{{"a", "-2.5"}, {"b", "2"}}))
      << "a name given twice keeps its last value at its first place";

  // The parameters passed to wasRecorded need only be a subset: "value" alone finds an event that
  // has four, and none at all matches by name. Each one given must agree in both key and value, so
  // Win=4 and Lose=3 are not found.
  EXPECT_TRUE(services::analytics::wasRecorded("Levels", {{"Win", "3"}}));
  EXPECT_TRUE(services::analytics::wasRecorded("paid_ad_impressions_new", {{"value", "0.011"}}));
  EXPECT_TRUE(services::analytics::wasRecorded("Session_2_Minutes"));
  EXPECT_FALSE(services::analytics::wasRecorded("Levels", {{"Win", "4"}}));
  EXPECT_FALSE(services::analytics::wasRecorded("Levels", {{"Lose", "3"}}));
  EXPECT_EQ(events[1].describe(), "Levels Win=3 (service)");
}

// Built on the plain runtime fixture, not the analytics one, so no client is installed when
// logEvent is called.
class AnalyticsNotInstalledTest : public gbtest::RuntimeTest {};

TEST_F(AnalyticsNotInstalledTest, RulesStillApplyAndAcceptedEventsAreDroppedWithALogLine) {
  EXPECT_THROW(AnalyticsClient::logEvent("ga_x"), AnalyticsError);
  // Still empty after the rejected name: the rules are applied before the event is dropped, and a
  // rejection throws without logging.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_NO_THROW(AnalyticsClient::logEvent("fine"));
  EXPECT_TRUE(log.contains("\"fine\" is dropped"));
  EXPECT_TRUE(services::analytics::recordedEvents().empty());
}

}  // namespace
