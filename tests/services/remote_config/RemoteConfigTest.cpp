/*
 * Drives the remote config client frame by frame against requests that the test answers, refuses
 * or leaves open by hand, so no network or server takes part. The installed factory records each
 * request in a list shared by the tests, and a test ends the newest one and then steps a frame for
 * the client to take the result. Fetching, activating and reading are separate stages: an answer
 * becomes readable only after an activation and one more frame. Restarting the runtime on the same
 * data directory shows what outlives a run, namely the activated values in the saved file.
 */
#include "services/remote_config/RemoteConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/Web.h"
#include "services/remote_config/RemoteConfigSystem.h"
#include "support/RuntimeFixture.h"

namespace services::remote_config {
namespace {

using Result = eng::WebResponse::Result;

// A request the test ends by hand.
class FakeRequest final : public eng::WebRequest {
 public:
  // The address goes into a member of the base class, which an initializer list cannot set, hence
  // the assignment in the body.
  FakeRequest(std::string url, float timeout) : timeoutSeconds(timeout) { url_ = std::move(url); }

  // The flag records the call in any case, but a request that has already ended keeps its result:
  // aborting after answer(200, ...) does not turn it into a connection error.
  void abort() override {
    aborted = true;
    if (!isDone()) refuse("Request aborted");
  }
  // Integer division picks the class of the status: 204 / 100 is 2 and succeeds, 429 / 100 is 4
  // and is a protocol error. The body is kept for errors too, since the throttled cases carry
  // their end time in it.
  void answer(long status, std::string body) {
    response_.status = status;
    response_.body = std::move(body);
    response_.result = status / 100 == 2 ? Result::Success : Result::ProtocolError;
    if (status / 100 != 2) response_.error = "HTTP/1.1 " + std::to_string(status);
  }
  // Stands for each end without an HTTP status; the time-out case uses it as well, with another
  // text.
  void refuse(std::string error = "Cannot connect to destination host") {
    response_.result = Result::ConnectionError;
    response_.error = std::move(error);
  }

  // The limit the client asked for, kept only so that a test can check it; nothing here counts it
  // down.
  const float timeoutSeconds;
  bool aborted = false;
};

WallTime wallNow() { return std::chrono::system_clock::now(); }

class RemoteConfigTest : public gbtest::RuntimeTest {
 protected:
  // The factory takes the place of real web requests, so the address is only text to compare. Each
  // request is shared between the client and the list, which lets a test look at it after the
  // client has let go, as the restart test does.
  void install(eng::Runtime& runtime) override {
    remote_config::install(runtime, "http://127.0.0.1:9", [this](const std::string& url, float timeout) {
      auto request = std::make_shared<FakeRequest>(url, timeout);
      requests.push_back(request);
      return request;
    });
  }

  RemoteConfig& rc() { return RemoteConfig::defaultInstance(); }
  FakeRequest& last() {
    EXPECT_FALSE(requests.empty());
    return *requests.back();
  }
  // A fetch (always from the service) that the service answers with body; the frame after the
  // answer ends it.
  Task<void> fetchAnswered(const std::string& body, long status = 200) {
    // Relies on fetch() making its request inside the call, as last() is read straight away. It
    // must not be used while another fetch runs: the new one would join it, and last() would be
    // the older request.
    Task<void> task = rc().fetch(0);
    last().answer(status, body);
    step();
    return task;
  }
  // Fetches and activates values ({"values": VALUES}).
  void fetchAndActivate(const std::string& values) {
    // The argument is the JSON text of an object: {"Kept": "1"} is sent as {"values": {"Kept":
    // "1"}}. The activation must report true, so the helper suits only values that were not
    // activated yet.
    EXPECT_TRUE(fetchAnswered(R"({"values": )" + values + "}").isCompletedSuccessfully());
    Task<bool> activation = rc().activate();
    step();
    ASSERT_TRUE(activation.isCompleted());
    EXPECT_TRUE(activation.result());
  }
  std::filesystem::path savedFile() const { return dataDir / kActivatedValuesFile; }

  // Oldest first, and not emptied by restart(), so its size counts the requests of the whole test.
  std::vector<std::shared_ptr<FakeRequest>> requests;
};

TEST_F(RemoteConfigTest, FetchedValuesAreReadOnlyOnceActivatedInTheNextFrameAndOverTheDefaults) {
  // One key is also served remotely and one is not, which shows both the override and the fallback
  // in the merged list below.
  rc().setDefaults({{"PlayButtonAdActive", "false"}, {"OnlyDefault", "d"}});
  const WallTime before = wallNow();
  Task<void> fetch = rc().fetch(0);
  // The request exists before any frame has run.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(last().url(), "http://127.0.0.1:9/remote-config");
  EXPECT_GT(last().timeoutSeconds, 0) << "every fetch has a time-out";

  step(5);  // in flight
  EXPECT_FALSE(fetch.isCompleted());
  EXPECT_TRUE(rc().fetching());
  EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Pending);
  EXPECT_EQ(rc().info().lastFetchFailureReason, FetchFailureReason::Invalid);

  // Values that are not strings become text: 3 reads "3", false reads "false", and the object is
  // written out compactly, without the space after its colon. The null entry yields no key at all.
  last().answer(200, R"({"values": {"PlayButtonAdActive": "true", "Count": 3, "Flag": false,
                                    "Profile": {"platform": "Android"}, "Gone": null}})");
  step();
  ASSERT_TRUE(fetch.isCompletedSuccessfully());
  const ConfigInfo& info = rc().info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Invalid);
  EXPECT_GE(info.fetchTime, before);
  EXPECT_NEAR(std::chrono::duration<double>(info.fetchTime.time_since_epoch()).count(),
              rt().clock().calendarNow(), 1e-3)
      << "the time of the frame that took the answer, on the simulation's calendar";
  EXPECT_TRUE(log.contains("\"Gone\" is null")) << "a null value is skipped with a log line";

  EXPECT_FALSE(rc().value("PlayButtonAdActive").booleanValue()) << "fetched values are not active yet";
  // Only asks for the activation. Reads keep giving the default until the next step applies the
  // fetched set.
  Task<bool> activation = rc().activate();
  EXPECT_FALSE(rc().value("PlayButtonAdActive").booleanValue()) << "activation applies in the next frame";
  EXPECT_FALSE(activation.isCompleted());
  step();
  ASSERT_TRUE(activation.isCompletedSuccessfully());
  EXPECT_TRUE(activation.result()) << "the fetched values were newer";

  // Collected into an ordered map, so that the comparison covers keys, texts and sources at once
  // and an extra key, such as "Gone", would fail it.
  std::map<std::string, std::pair<std::string, ValueSource>> all;
  for (const auto& [key, value] : rc().allValues()) all[key] = {value.stringValue(), value.source()};
  const std::map<std::string, std::pair<std::string, ValueSource>> expected{
      {"Count", {"3", ValueSource::Remote}},
      {"Flag", {"false", ValueSource::Remote}},
      {"OnlyDefault", {"d", ValueSource::Default}},
      {"PlayButtonAdActive", {"true", ValueSource::Remote}},
      {"Profile", {R"({"platform":"Android"})", ValueSource::Remote}},
  };
  EXPECT_EQ(all, expected);
  EXPECT_TRUE(rc().value("PlayButtonAdActive").booleanValue());

  // The same fetched set cannot be activated twice: the task still succeeds, but its result is
  // false.
  Task<bool> again = rc().activate();
  step();
  ASSERT_TRUE(again.isCompleted());
  EXPECT_FALSE(again.result()) << "nothing newer than the active values";
}

TEST_F(RemoteConfigTest, ValuesReadAsTextAndBoolean) {
  struct Case {
    std::string text;
    bool expected;
    bool logged;
  };
  // The words true and false count in any letter case, and so do 1 and 0. Other text reads false
  // and is logged; " true" is among it because spaces are not trimmed.
  const std::vector<Case> cases{
      {"true", true, false},   {"TRUE", true, false},   {"True", true, false},  {"1", true, false},
      {"false", false, false}, {"FaLsE", false, false}, {"0", false, false},    {"", false, false},
      {"yes", false, true},    {"2", false, true},      {" true", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    // Emptied for each case, otherwise a line logged for an earlier text would satisfy or spoil
    // the check.
    log.clear();
    rc().setDefaults({{"Key", c.text}});
    EXPECT_EQ(rc().value("Key").stringValue(), c.text);
    EXPECT_EQ(rc().value("Key").booleanValue(), c.expected);
    EXPECT_EQ(log.contains("\"Key\" is not a boolean"), c.logged);
  }
  // With neither a remote nor a default value, the lookup still returns a usable value, marked
  // Static.
  const ConfigValue missing = rc().value("Missing");
  EXPECT_EQ(missing.stringValue(), "");
  EXPECT_FALSE(missing.booleanValue());
  EXPECT_EQ(missing.source(), ValueSource::Static);
  EXPECT_FALSE(log.contains("\"Missing\"")) << "a missing key reads false quietly";
}

TEST_F(RemoteConfigTest, FailedFetchesFaultWithTheirReasonAndKeepTheActiveValues) {
  // Gives the failures something to damage: an active value and a success time, both of which must
  // come through every case unchanged.
  fetchAndActivate(R"({"Kept": "1"})");
  const WallTime successTime = rc().info().fetchTime;

  struct Case {
    std::string name;
    std::function<void(FakeRequest&)> end;
    FetchFailureReason reason;
    std::string logged;
  };
  // Well-formed JSON nested a million levels deep. A parser that recursed once per level could
  // exhaust the stack, so the client has to turn it down as an ordinary failure.
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  // Each case ends the request in its own way and names a piece of the log line that must explain
  // it. The huge answer is well formed and holds 2 << 20 = 2097152 letters, so its size alone
  // makes it fail. The throttled case stays last because its end time is read after the loop.
  const std::vector<Case> cases{
      {"refused", [](FakeRequest& r) { r.refuse(); }, FetchFailureReason::Error, "Cannot connect"},
      {"deep answer", [&](FakeRequest& r) { r.answer(200, deep); }, FetchFailureReason::Error,
       "not {\"values\""},
      {"deep value",
       [&](FakeRequest& r) { r.answer(200, R"({"values": {"DeviceSettingsJson": )" + deep + "}}"); },
       FetchFailureReason::Error, "not {\"values\""},
      {"huge answer",
       [](FakeRequest& r) { r.answer(200, R"({"values": {"A": ")" + std::string(2 << 20, 'a') + "\"}}"); },
       FetchFailureReason::Error, "not {\"values\""},
      {"time-out", [](FakeRequest& r) { r.refuse("Request timeout"); }, FetchFailureReason::Error,
       "Request timeout"},
      {"server error", [](FakeRequest& r) { r.answer(500, "oops"); }, FetchFailureReason::Error, "500"},
      {"not found", [](FakeRequest& r) { r.answer(404, ""); }, FetchFailureReason::Error, "404"},
      {"garbage body", [](FakeRequest& r) { r.answer(200, "<html>hello"); }, FetchFailureReason::Error,
       "<html>hello"},
      {"values not an object", [](FakeRequest& r) { r.answer(200, R"({"values": 3})"); },
       FetchFailureReason::Error, "not {\"values\""},
      {"array body", [](FakeRequest& r) { r.answer(200, "[1]"); }, FetchFailureReason::Error,
       "not {\"values\""},
      {"throttled", [](FakeRequest& r) { r.answer(429, R"({"throttleEndTimeMs": 1798761600000})"); },
       FetchFailureReason::Throttled, "throttled until 2027-01-01 00:00:00 UTC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    Task<void> fetch = rc().fetch(0);
    // fetch() has just added its request, so last() is the one belonging to this case.
    c.end(last());
    step();
    ASSERT_TRUE(fetch.isFaulted());
    try {
      // Reading the result of a faulted task rethrows its error, which carries the same reason as
      // info().
      fetch.result();
      ADD_FAILURE() << "result() of a failed fetch must throw";
    } catch (const FetchError& e) {
      EXPECT_EQ(e.reason(), c.reason);
    }
    EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(rc().info().lastFetchFailureReason, c.reason);
    EXPECT_EQ(rc().info().fetchTime, successTime) << "the fetch time is that of the last success";
    EXPECT_TRUE(log.contains("Remote config fetch failed")) << "a failure is logged";
    EXPECT_TRUE(log.contains(c.logged)) << "the log line says why";
    EXPECT_EQ(rc().value("Kept").stringValue(), "1");
    EXPECT_FALSE(rc().fetching());
  }
  // The number is milliseconds since 1970: 1798761600 s are 20819 whole days, which is the
  // midnight the log line printed.
  EXPECT_EQ(rc().info().throttledEndTime, WallTime(std::chrono::milliseconds(1798761600000)));

  // A throttled answer without a usable end time is still a throttle, ending now as far as we know.
  for (const std::string& body :
       std::vector<std::string>{"slow down", R"({"throttleEndTimeMs": 1e30})", R"({"throttleEndTimeMs": -1})",
                                R"({"throttleEndTimeMs": 18446744073709551615})",
                                R"({"throttleEndTimeMs": "1798761600000"})", deep}) {
    // Cut to 60 characters, since one of the bodies is two million brackets long and would flood a
    // failure message.
    SCOPED_TRACE(body.substr(0, 60));
    log.clear();
    // The bodies are, in turn, no JSON, a number far out of range, a negative one, 2^64 - 1 (too
    // large for a signed 64-bit count), digits given as a string, and the deep nesting. Each falls
    // back to the present time.
    fetchAnswered(body, 429);
    EXPECT_EQ(rc().info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_NEAR(std::chrono::duration<double>(rc().info().throttledEndTime.time_since_epoch()).count(),
                rt().clock().calendarNow(), 1e-3)
        << "now, on the simulation's calendar";
    EXPECT_TRUE(log.contains("without a valid throttleEndTimeMs"));
  }

  // No endpoint: the fetch fails at once, with no request.
  const size_t made = requests.size();
  rc().setBaseUrl("");
  Task<void> none = rc().fetch(0);
  EXPECT_EQ(requests.size(), made);
  EXPECT_TRUE(none.isFaulted());
  EXPECT_EQ(rc().info().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigTest, ACacheLifetimeSkipsTheServiceWhileTheLastSuccessIsYounger) {
  ASSERT_TRUE(fetchAnswered(R"({"values": {"A": "1"}})").isCompletedSuccessfully());
  const WallTime fetchTime = rc().info().fetchTime;
  // Uses up the fetched set, so that the activation after the cached fetch can only report true if
  // that fetch brought something.
  rc().activate();
  step();

  // The success is now about 1 s old, which is younger than the 2 s allowed below, so the fetch
  // completes without a request or a frame.
  runFor(1.0);
  Task<void> cached = rc().fetch(2.0);
  EXPECT_EQ(requests.size(), 1u) << "served from the cache";
  EXPECT_TRUE(cached.isCompletedSuccessfully());
  EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(rc().info().fetchTime, fetchTime);
  Task<bool> activation = rc().activate();
  step();
  EXPECT_FALSE(activation.result()) << "a cached fetch brings nothing newer";

  // A failed fetch does not renew the cache, nor does it end it.
  Task<void> failed = rc().fetch(0);
  last().refuse();
  step();
  EXPECT_TRUE(failed.isFaulted());
  // Age is counted from the success, still a little over 1 s ago, not from the failure. The two
  // requests are the first one and the refused one.
  EXPECT_TRUE(rc().fetch(2.0).isCompletedSuccessfully());
  EXPECT_EQ(requests.size(), 2u);

  // About 1 + 1.5 = 2.5 s of age exceeds the lifetime of 2 s, so this fetch has to ask again.
  runFor(1.5);  // 2.5 s after the success
  Task<void> stale = rc().fetch(2.0);
  ASSERT_EQ(requests.size(), 3u) << "the cache is too old";
  // Even a lifetime of 0 starts no second request while one is open; both tasks end with the
  // single answer.
  Task<void> joined = rc().fetch(0);
  EXPECT_EQ(requests.size(), 3u) << "a fetch while one runs joins it";
  last().answer(200, R"({"values": {"A": "2"}})");
  step();
  EXPECT_TRUE(stale.isCompletedSuccessfully());
  EXPECT_TRUE(joined.isCompletedSuccessfully());
  EXPECT_GT(rc().info().fetchTime, fetchTime);
}

TEST_F(RemoteConfigTest, ContinuationsRunOnTheMainThreadInTheFrameTheTaskEnds) {
  // Values of an earlier run, then this run's fetch continued as the ad manager does: activate
  // and, without waiting, read the values.
  fetchAndActivate(R"({"Profile": "old"})");
  restart();

  // What a continuation observed; frame stays -1 until it has run.
  struct Seen {
    int64_t frame = -1;
    std::thread::id thread;
    std::string profile;
    bool ok = false;
  };
  Seen fetched, activated;
  Task<void> fetch = rc().fetch(0);
  // Reads the profile before asking for the activation and does not wait for it. With the answer
  // given in frame N, this runs in N + 1, the values switch in N + 2, and the inner continuation
  // sees them in that same frame.
  fetch.continueWithOnMainThread([&](Task<void> t) {
    fetched = {eng::Time::frameCount(), std::this_thread::get_id(), rc().value("Profile").stringValue(),
               t.isCompletedSuccessfully() && rc().info().lastFetchStatus == LastFetchStatus::Success};
    rc().activate().continueWithOnMainThread([&](Task<bool> a) {
      activated = {eng::Time::frameCount(), std::this_thread::get_id(), rc().value("Profile").stringValue(),
                   a.result()};
    });
  });
  step(3);
  EXPECT_EQ(fetched.frame, -1) << "nothing runs before the task ends";
  last().answer(200, R"({"values": {"Profile": "new"}})");
  // Taken after the answer but before any step, as the base for the frame numbers checked below.
  const int64_t answered = eng::Time::frameCount();
  step(3);

  EXPECT_EQ(fetched.frame, answered + 1);
  EXPECT_EQ(fetched.thread, std::this_thread::get_id());
  EXPECT_TRUE(fetched.ok);
  EXPECT_EQ(fetched.profile, "old") << "read before the activation applies";
  EXPECT_EQ(activated.frame, answered + 2);
  EXPECT_EQ(activated.thread, std::this_thread::get_id());
  EXPECT_TRUE(activated.ok);
  EXPECT_EQ(activated.profile, "new");

  // On a task that has ended: not inside the call, but in the next frame's pass. A continuation
  // that throws is logged and faults its own task; the others still run.
  std::vector<std::string> ran;
  // Continuing returns a new task for the continuation itself, so the exception faults this one,
  // while fetch stays successful and its second continuation runs.
  Task<void> failing = fetch.continueWithOnMainThread([&](Task<void>) {
    ran.push_back("first");
    throw std::runtime_error("broken continuation");
  });
  fetch.continueWithOnMainThread([&](Task<void>) { ran.push_back("second"); });
  EXPECT_TRUE(ran.empty());
  step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(failing.isFaulted());
  EXPECT_TRUE(log.contains("broken continuation"));
}

TEST_F(RemoteConfigTest, ActivatedValuesPersistAcrossARestartAndAFirstRunHasNone) {
  EXPECT_TRUE(rc().allValues().empty());
  EXPECT_FALSE(std::filesystem::exists(savedFile()));

  rc().setDefaults({{"D", "x"}});
  // Here the profile is a JSON string with escaped quotes, not an object, so its text is kept as
  // it is, including the space after the colon.
  fetchAndActivate(R"({"A": "1", "Profile": "{\"platform\": \"Ios\"}"})");
  EXPECT_TRUE(std::filesystem::exists(savedFile()));
  // Fetched but not activated: not kept.
  ASSERT_TRUE(fetchAnswered(R"({"values": {"A": "0", "B": "b"}})").isCompletedSuccessfully());

  // The later fetch set A to "0" without activating it, so A reading true proves that the file
  // holds the activated set.
  restart();
  EXPECT_TRUE(rc().value("A").booleanValue());
  EXPECT_EQ(rc().value("A").source(), ValueSource::Remote);
  EXPECT_EQ(rc().value("Profile").stringValue(), R"({"platform": "Ios"})");
  EXPECT_EQ(rc().allValues().size(), 2u) << "defaults and fetched values last one run";
  // A new run starts out as Pending with the epoch as fetch time, although no fetch is under way;
  // fetching() is what tells the two apart.
  EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Pending);
  EXPECT_EQ(rc().info().fetchTime, WallTime{});
  Task<bool> activation = rc().activate();
  step();
  EXPECT_FALSE(activation.result()) << "nothing fetched in this run";
  for (const auto& entry : std::filesystem::directory_iterator(dataDir))
    EXPECT_NE(entry.path().extension(), ".tmp") << "no temporary file left behind";
}

TEST_F(RemoteConfigTest, ARestartCancelsTheFetchInFlightAndItsContinuations) {
  Task<void> fetch = rc().fetch(0);
  bool ran = false;
  fetch.continueWithOnMainThread([&](Task<void>) { ran = true; });
  // It would be applied in the next frame, but the restart comes first and cancels it along with
  // the fetch.
  Task<bool> activation = rc().activate();
  restart();
  EXPECT_TRUE(fetch.isCanceled());
  EXPECT_TRUE(activation.isCanceled());
  // The request belongs to the run that ended; the test's own list keeps it alive for this check.
  EXPECT_TRUE(last().aborted);
  EXPECT_FALSE(rc().fetching());
  // Frames of the new run must not pick up a continuation left over from the old one.
  step(3);
  EXPECT_FALSE(ran);
  EXPECT_THROW(fetch.result(), TaskCanceled);
}

TEST_F(RemoteConfigTest, ADamagedSavedFileIsIgnoredWithALogLineMovedAsideAndReplacedByTheNextActivation) {
  // Broken JSON, wrong shapes, extreme nesting and a text of 9 << 20 = 9437184 letters. Rules are
  // stricter than for an answer from the service: the number in {"A": 1} damages a saved file,
  // while a fetched number is turned into text.
  const std::vector<std::string> damaged{
      "{\"values\": {\"A\": \"1\"",
      "garbage",
      "[1, 2]",
      R"({"values": 3})",
      R"({"values": {"A": 1}})",
      "",
      R"({"values": {"A": )" + std::string(1000000, '[') + std::string(1000000, ']') + "}}",
      R"({"values": {"A": ")" + std::string(9 << 20, 'a') + "\"}}",
  };
  // Adds one for each name that begins with the saved file's name and ".damaged-"; what follows
  // that prefix is left open.
  auto asideFiles = [this] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
      n += entry.path().filename().string().starts_with(std::string(kActivatedValuesFile) + ".damaged-");
    return n;
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE("file \"" + text.substr(0, 60) + "\"");
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the restart reads it.
    std::ofstream(savedFile(), std::ios::trunc) << text;
    // Files moved aside pile up from case to case, so only the increase by one is checked.
    const int asideBefore = asideFiles();
    log.clear();
    restart();
    EXPECT_TRUE(rc().allValues().empty());
    EXPECT_TRUE(log.contains("ignoring the saved values in " + savedFile().string()));
    EXPECT_TRUE(log.contains("moved it to"));
    EXPECT_FALSE(std::filesystem::exists(savedFile())) << "the next start is clean";
    EXPECT_EQ(asideFiles(), asideBefore + 1);
    log.clear();
    // The damaged file is gone from its place, so a second start finds nothing to complain about.
    restart();
    EXPECT_FALSE(log.contains("ignoring the saved values"));
  }
  // After all the damage, a normal activation writes a good file again and the next run loads it.
  fetchAndActivate(R"({"A": "1"})");
  restart();
  EXPECT_EQ(rc().value("A").stringValue(), "1");
}

}  // namespace
}  // namespace services::remote_config
