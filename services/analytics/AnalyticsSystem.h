#pragma once
// Where accepted analytics events go, for both services (EngineAnalytics, AnalyticsClient):
//  1. the event log: one JSON object per line in <data dir>/analytics-events.jsonl,
//       {"seq":7,"time":1703276400123,"kind":"service","name":"Levels","params":{"Win":"3"}}
//     (seq: the event's number in the delivery queue, growing across runs; time: unix ms);
//  2. the delivery queue (<data dir>/analytics-queue.db, an eng::DurableQueue), sent in batches
//     to {baseUrl}/analytics as a POST of the same lines; a batch leaves the queue only once the
//     endpoint answered 2xx. After a network error or an error status the batch is retried with a
//     backoff (retryDelay, doubling up to maxRetryDelay). Delivery is at least once: a batch whose
//     answer was lost (a time-out, the app killed mid-request) is sent again, with the same seq
//     numbers, so the intake can tell repeats. An answer 4xx other than 408 and 429 means the
//     intake refuses that batch for good: it is dropped with a log line;
//  3. this run's record, read by recordedEvents() (the driver's `expect event`).
// Once a submit returns, its event is committed to the queue and written to the log: a killed
// process loses none of them.
//
// The system runs on the main thread (beginFrame: polls the batch in flight, sends the next when
// due, in unscaled real time of the runtime's clock); events may be submitted from any thread.
// A simulated restart (reset) drops the record and the batch in flight and reopens the queue and
// the log from disk, as a new process would.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/System.h"
#include "services/analytics/AnalyticsEvent.h"

namespace eng {
class DurableQueue;
class Runtime;
class WebRequest;
}  // namespace eng

namespace services::analytics {

struct AnalyticsOptions {
  // The services endpoint ("http://127.0.0.1:PORT"); empty: events are queued and not sent.
  std::string baseUrl;
  std::size_t batchSize = 50;  // events per request at most
  // Seconds from one delivered batch to the next, so that new events gather; after a full batch
  // the rest of the backlog goes at once.
  double sendInterval = 1.0;
  double retryDelay = 1.0;  // the wait after a first failure; doubles with each further one
  double maxRetryDelay = 60.0;
  float requestTimeout = 10.0f;  // total time-out of one request
  // Posts one batch (JSON lines) to url; by default eng::Web::post. Tests hand in a fake endpoint.
  std::function<std::shared_ptr<eng::WebRequest>(const std::string& url, const std::string& body)> post;
};

class AnalyticsSystem final : public eng::System {
 public:
  struct Stats {  // of this run
    int batchesDelivered = 0;
    int eventsDelivered = 0;
    int failedAttempts = 0;  // network errors and error statuses
    int eventsRefused = 0;   // dropped after a 4xx
  };

  // The queue and the event log live in the runtime's data directory (in memory and not
  // written when it has none).
  AnalyticsSystem(eng::Runtime& runtime, AnalyticsOptions options);
  ~AnalyticsSystem() override;

  void beginFrame() override;
  void reset() override;

  // Any thread. Queues, logs and records the event (already validated by its service); returns
  // its seq, 0 when the queue could not keep it (logged; it is still logged and recorded).
  int64_t submit(const Event& event);

  std::vector<RecordedEvent> recorded() const;
  std::size_t queued() const;
  Stats stats() const { return stats_; }
  bool requestInFlight() const { return inFlight_ != nullptr; }
  const AnalyticsOptions& options() const { return options_; }

 private:
  // With mutex_ held.
  void openFiles();
  void closeFiles();
  void finishRequest(double now);
  void sendBatch(double now);
  void writeLogLine(const std::string& line);

  eng::Runtime& runtime_;
  AnalyticsOptions options_;
  std::string url_;

  mutable std::mutex mutex_;  // guards the queue, the log file and the record
  std::unique_ptr<eng::DurableQueue> queue_;
  int logFd_ = -1;
  std::filesystem::path logFile_;
  std::vector<RecordedEvent> record_;

  // Main thread only.
  std::shared_ptr<eng::WebRequest> inFlight_;
  std::vector<int64_t> inFlightIds_;
  double nextAttemptAt_ = 0;
  int failureStreak_ = 0;
  Stats stats_;
};

// Adds the analytics system to the runtime (once); an empty baseUrl is logged and events are
// then only queued. Call from the runtime's install hook, after the engine's systems.
void install(eng::Runtime& runtime, const std::string& baseUrl);
AnalyticsSystem& install(eng::Runtime& runtime, AnalyticsOptions options);

// The current runtime's analytics system; nullptr when none is installed.
AnalyticsSystem* current();

// Every event accepted in this run (either service), in order; empty after a simulated restart.
std::vector<RecordedEvent> recordedEvents();
// True when this run recorded an event named `name` whose parameters include every (name, text)
// of `required` (texts as RecordedEvent holds them).
bool wasRecorded(const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& required = {});

}  // namespace services::analytics
