// A process killed while it logs events loses none it was told were logged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

#include "AnalyticsFixture.h"
#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/DurableQueue.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/EngineAnalytics.h"
#include "support/ChildProcess.h"

namespace {

using gbtest::json;
using services::analytics::AnalyticsClient;
using services::analytics::EngineAnalytics;

// The child: a run of the app that logs events (of both services) as fast as it can and reports
// each one once its call returned. It sends nothing.
[[noreturn]] void logUntilKilled(const std::filesystem::path& dataDir, int round, int fd) {
  eng::LogCapture quiet;
  eng::RuntimeOptions options;
  options.dataDir = dataDir;
  options.install = [](eng::Runtime& r) { services::analytics::install(r, ""); };
  eng::Runtime runtime(eng::withEngine(std::move(options)));
  // The bound is only a backstop: a child that reached it would exit with 0, and the parent's
  // check for SIGKILL would fail.
  for (int i = 0; i < 10'000'000; ++i) {
    // The name can be rebuilt from the round and the index, so the child need only report the
    // integer: round 1 with i = 5 gives "r1_5".
    const std::string name = "r" + std::to_string(round) + "_" + std::to_string(i);
    if (i % 2)
      AnalyticsClient::logEvent(name, "i", i);
    else
      EngineAnalytics::customEvent(name, {{"i", i}});
    // The report must follow the logging call, since the parent treats every number it reads as a
    // promise that the event is on disk. A short write ends the child through _exit, which runs no
    // destructors.
    if (::write(fd, &i, sizeof i) != sizeof i) ::_exit(1);
  }
  ::_exit(0);
}

TEST(AnalyticsKill, EventsAcknowledgedAsLoggedSurviveKillAndAreSentAfterwards) {
  const auto dataDir = gbtest::freshTempDir();
  std::set<std::string> acknowledged;
  const int killAfter[] = {1, 400};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Both rounds share dataDir and the acknowledged set, so the second child starts on the files
    // the first kill left, and round 0's events are checked again after round 1.
    const int status = gbtest::runUntilKilled<int>(
        killAfter[round], [&](int fd) { logUntilKilled(dataDir, round, fd); },
        [&](int value) { acknowledged.insert("r" + std::to_string(round) + "_" + std::to_string(value)); });
    ASSERT_TRUE(gbtest::killedBySigkill(status)) << "status " << status;

    eng::LogCapture log;
    // The queue is scoped to the round, so it is closed before the next child opens the same
    // database.
    eng::DurableQueue queue(dataDir / "analytics-queue.db");
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    std::set<std::string> queued;
    for (const auto& entry : queue.peek(queue.size()))
      queued.insert(json::parse(entry.payload).value("name", ""));
    // The kill may tear the line of an event that was never acknowledged; none other.
    std::set<std::string> logged;
    const std::string text = gbtest::readFile(dataDir / "analytics-events.jsonl");
    int torn = 0;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
      // min turns npos into the text's size, so a last line without a newline is still examined
      // and the loop then ends.
      end = std::min(text.find('\n', start), text.size());
      const json line = json::parse(text.substr(start, end - start), nullptr, false);
      if (line.is_discarded())
        ++torn;
      else
        logged.insert(line.value("name", ""));
    }
    // The log carries over between rounds, so round 0 may show one torn line and round 1 two.
    EXPECT_LE(torn, round + 1);
    for (const std::string& name : acknowledged) {
      EXPECT_TRUE(queued.count(name)) << name << " is not in the queue";
      EXPECT_TRUE(logged.count(name)) << name << " is not in the event log";
    }
  }

  // The next run sends every one of them.
  gbtest::FakeEndpoint endpoint;
  eng::RuntimeOptions options;
  options.dataDir = dataDir;
  options.install = [&](eng::Runtime& r) {
    services::analytics::AnalyticsOptions o;
    o.baseUrl = "http://127.0.0.1:9";
    o.post = endpoint.transport();
    services::analytics::install(r, o);
  };
  eng::Runtime runtime(eng::withEngine(std::move(options)));
  for (int frame = 0; frame < 1000 && services::analytics::current()->queued() > 0; ++frame)
    runtime.step(1.0 / 60);
  // A multiset keeps duplicates, so an event sent twice gives a count of 2 and fails.
  std::multiset<std::string> received;
  for (const json& line : endpoint.received) received.insert(line.value("name", ""));
  for (const std::string& name : acknowledged) EXPECT_EQ(received.count(name), 1u) << name;
  // A child can be killed after an event is queued but before its number is written; two rounds
  // allow two such extras.
  EXPECT_LE(received.size(), acknowledged.size() + 2) << "at most one unreported event a round";
  // The runtime is still alive here, and the error_code overload keeps a failed removal from
  // throwing.
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

}  // namespace
