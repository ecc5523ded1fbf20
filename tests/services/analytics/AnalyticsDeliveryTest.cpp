// Delivery through the durable queue to a fake endpoint, frame by frame.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AnalyticsFixture.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/EngineAnalytics.h"

namespace {

using gbtest::FakeEndpoint;
using gbtest::json;
using services::analytics::AnalyticsClient;
using services::analytics::EngineAnalytics;

// The range is half-open, as in logNumbered, so the same arguments describe what was logged and
// what should arrive: ("e", 0, 3) gives e0, e1, e2.
std::vector<std::string> names(const std::string& prefix, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

void logNumbered(const std::string& prefix, int from, int to) {
  for (int i = from; i < to; ++i) AnalyticsClient::logEvent(prefix + std::to_string(i));
}

class AnalyticsDeliveryTest : public gbtest::AnalyticsTest {};

// 120 events make batches of 50, 50 and 20. All three go out within four frames, without a wait
// for the send interval between them.
TEST_F(AnalyticsDeliveryTest, BatchesArriveInOrderAndLeaveTheQueueOnceAcknowledged) {
  logNumbered("e", 0, 120);
  ASSERT_EQ(analytics().queued(), 120u);
  step(4);

  ASSERT_EQ(endpoint.posts.size(), 3u) << "full batches go at once, one after the other";
  EXPECT_EQ(endpoint.posts[0].url, "http://127.0.0.1:9/analytics");
  EXPECT_EQ(gbtest::jsonLines(endpoint.posts[0].request->body).size(), 50u);
  EXPECT_EQ(gbtest::jsonLines(endpoint.posts[2].request->body).size(), 20u);
  EXPECT_EQ(receivedNames(), names("e", 0, 120));
  EXPECT_EQ(endpoint.received, eventLog()) << "what is sent is what is logged";
  EXPECT_EQ(analytics().queued(), 0u);
  EXPECT_EQ(analytics().stats().batchesDelivered, 3);
  EXPECT_EQ(analytics().stats().eventsDelivered, 120);

  // Fewer than a batch wait for the send interval and then go together.
  AnalyticsClient::logEvent("late_a");
  // A frame passes between the two events, so the first is seen alone in the queue and must still
  // wait to share a post with the second.
  step();
  EngineAnalytics::customEvent("late_b", {{"n", 1}});
  // Brackets the send interval: no new post after 0.9 s, one after a further 0.2 s.
  runFor(0.9);
  EXPECT_EQ(endpoint.posts.size(), 3u);
  runFor(0.2);
  ASSERT_EQ(endpoint.posts.size(), 4u);
  EXPECT_EQ(gbtest::jsonLines(endpoint.posts[3].request->body).size(), 2u);
  EXPECT_EQ(endpoint.received.back()["kind"], "engine");
  // The streamed front() is evaluated only when the check fails, that is, when there is a line to
  // show.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

class AnalyticsOutageTest : public gbtest::AnalyticsTest {
 protected:
  // The constructor runs before SetUp, so the cap is in the options by then. With 8 s the doubling
  // reaches its ceiling after four waits, within the test's 40 s.
  AnalyticsOutageTest() { options.maxRetryDelay = 8; }
};

// Two kinds of outage follow each other, no connection and then HTTP 500. Counted from the first
// post, attempts fall at about 0, 1, 3, 7 and 15 s offline and 23, 31 and 39 s against the failing
// server, so the change of error must not restart the waits at 1 s.
TEST_F(AnalyticsOutageTest, EventsStayQueuedThroughAnOutageAndArriveOnceAfterRecovery) {
  endpoint.mode = FakeEndpoint::Mode::Offline;
  logNumbered("e", 0, 10);
  runFor(20);
  endpoint.mode = FakeEndpoint::Mode::Failing;
  runFor(20);
  EXPECT_TRUE(endpoint.received.empty());
  EXPECT_EQ(analytics().queued(), 10u);
  EXPECT_TRUE(log.contains("stay queued")) << log.lines().front();
  EXPECT_TRUE(log.contains("Cannot connect to destination host"));
  EXPECT_TRUE(log.contains("HTTP/1.1 500"));

  // The waits between attempts double from 1 s up to 8 s (counted from the frame that saw the
  // failure, one after the post).
  std::vector<double> gaps;
  for (std::size_t i = 1; i < endpoint.posts.size(); ++i)
    gaps.push_back(endpoint.posts[i].realtime - endpoint.posts[i - 1].realtime);
  ASSERT_GE(gaps.size(), 6u);
  const double expected[] = {1, 2, 4, 8, 8, 8};
  // Only the first six gaps are checked. A gap may run up to three frames long, but never short.
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_TRUE(gaps[i] >= expected[i] && gaps[i] < expected[i] + 3 * kDt) << "gap " << i << ": " << gaps[i];
  // No attempt has succeeded yet, so each post counts as a failure.
  EXPECT_EQ(analytics().stats().failedAttempts, static_cast<int>(endpoint.posts.size()));

  endpoint.mode = FakeEndpoint::Mode::Online;
  logNumbered("e", 10, 15);
  // Just over the longest wait of 8 s, so the next attempt falls inside it whenever the last one
  // was. The five new events join the ten waiting ones.
  runFor(8.1);
  EXPECT_EQ(receivedNames(), names("e", 0, 15));
  // Fifteen lines with fifteen different sequence numbers: nothing was delivered twice.
  std::set<int64_t> seqs;
  for (const json& line : endpoint.received) seqs.insert(line["seq"].get<int64_t>());
  EXPECT_EQ(seqs.size(), 15u);
  EXPECT_EQ(analytics().queued(), 0u);
  EXPECT_TRUE(log.contains("delivered 15 events after"));
}

// Unlike an outage, a refusal is final: the batch leaves the queue after a single post and is
// counted in eventsRefused, so it cannot block later events.
TEST_F(AnalyticsDeliveryTest, ABatchTheIntakeRefusesIsDroppedAndTheNextGoesThrough) {
  endpoint.mode = FakeEndpoint::Mode::Refusing;
  logNumbered("bad", 0, 2);
  step(2);
  EXPECT_EQ(endpoint.posts.size(), 1u);
  EXPECT_EQ(analytics().queued(), 0u);
  EXPECT_EQ(analytics().stats().eventsRefused, 2);
  EXPECT_TRUE(log.contains("refused 2 events"));

  endpoint.mode = FakeEndpoint::Mode::Online;
  AnalyticsClient::logEvent("good");
  runFor(1.1);
  EXPECT_EQ(receivedNames(), (std::vector<std::string>{"good"}));
}

TEST_F(AnalyticsDeliveryTest, ARestartKeepsTheQueueClearsTheRecordAndResendsTheBatchInFlight) {
  // The endpoint leaves the post unanswered, which keeps the first three events in flight across
  // the restart.
  endpoint.mode = FakeEndpoint::Mode::Holding;
  logNumbered("e", 0, 3);
  step();
  ASSERT_EQ(endpoint.posts.size(), 1u);
  EXPECT_TRUE(analytics().requestInFlight());
  logNumbered("e", 3, 5);
  step(200);
  EXPECT_EQ(endpoint.posts.size(), 1u) << "one batch in flight at a time";

  restart();
  auto held = endpoint.posts[0].request;
  EXPECT_TRUE(held->isDone());
  EXPECT_EQ(held->response().error, "Request aborted");
  EXPECT_TRUE(services::analytics::recordedEvents().empty());
  // All five are still there, the three in flight included, because events leave the queue only
  // once the endpoint has answered for them.
  EXPECT_EQ(analytics().queued(), 5u);
  EXPECT_EQ(analytics().stats().failedAttempts, 0);

  endpoint.mode = FakeEndpoint::Mode::Online;
  AnalyticsClient::logEvent("after");
  // The five old events and the new one fit in one batch, so a single further post carries them in
  // their original order.
  step(2);
  ASSERT_EQ(endpoint.posts.size(), 2u);
  auto expected = names("e", 0, 5);
  expected.push_back("after");
  EXPECT_EQ(receivedNames(), expected);
  // The record began again at the restart while the queue did not: six events were sent, but only
  // the new one is recorded.
  ASSERT_EQ(services::analytics::recordedEvents().size(), 1u);
  EXPECT_EQ(services::analytics::recordedEvents()[0].name, "after");
}

class AnalyticsWithoutEndpointTest : public gbtest::AnalyticsTest {
 protected:
  AnalyticsWithoutEndpointTest() { options.baseUrl.clear(); }
};

TEST_F(AnalyticsWithoutEndpointTest, EventsAreQueuedAndNothingIsSent) {
  // Logged during setup, before the test has logged any event.
  EXPECT_TRUE(log.contains("no services endpoint"));
  logNumbered("e", 0, 3);
  runFor(5);
  EXPECT_TRUE(endpoint.posts.empty());
  EXPECT_EQ(analytics().queued(), 3u);
  EXPECT_EQ(services::analytics::recordedEvents().size(), 3u);
}

// Events from other threads (the ads SDK's callbacks) while the main thread sends.
class AnalyticsDeliveryThreads : public gbtest::AnalyticsTest {};

// The threads alternate between the two ways of logging, so both must feed one queue without
// losing or reordering a thread's events.
TEST_F(AnalyticsDeliveryThreads, EventsFromManyThreadsAreEachKeptAndSentOnce) {
  constexpr int kThreads = 4, kEach = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
        if (i % 2)
          AnalyticsClient::logEvent(name, "i", i);
        else
          EngineAnalytics::customEvent(name, {{"i", i}});
      }
    });
  // These frames run while the threads are still logging, so sending overlaps with adding. The
  // join then ensures that everything is queued before the final wait.
  for (int frame = 0; frame < 30; ++frame) step();
  for (auto& thread : threads) thread.join();
  // 600 events are at most 12 full batches of 50. At one a second that takes 12 s, and 2 s are
  // added as a margin.
  runFor(kThreads * kEach / 50 + 2);

  ASSERT_EQ(endpoint.received.size(), static_cast<std::size_t>(kThreads * kEach));
  int64_t lastSeq = 0;
  std::vector<int> next(kThreads, 0);
  for (const json& line : endpoint.received) {
    // Strictly rising numbers rule out both a repeat and a swap across the whole delivery,
    // whichever thread an event came from.
    EXPECT_GT(line["seq"].get<int64_t>(), lastSeq);
    lastSeq = line["seq"].get<int64_t>();
    const std::string name = line["name"];
    // Reads the thread from a single digit, which holds for up to ten threads. For "t2_17" it
    // gives 2, and next[2] must have reached 17. Threads may interleave freely, but each one's own
    // count has to advance without a gap.
    const int t = name[1] - '0';
    EXPECT_EQ(name, "t" + std::to_string(t) + "_" + std::to_string(next[t]++))
        << "each thread's events in its order";
  }
  EXPECT_EQ(services::analytics::recordedEvents().size(), endpoint.received.size());
  EXPECT_EQ(eventLog().size(), endpoint.received.size());
}

}  // namespace
