/*
 * Takes accepted events from other threads into a queue, a log file and an in-memory record, and
 * sends the queue to the endpoint in batches from the main thread. A submit does its three writes
 * under one mutex; beginFrame then finishes the request in flight and, when the next attempt is
 * due, posts the oldest batch. Sent events stay queued, remembered by id, until the answer decides
 * whether they are removed or tried again. Request state and retry timing are not guarded by the
 * mutex, so beginFrame and reset must stay on the main thread.
 */
#include "services/analytics/AnalyticsSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/UserWarning.h"
#include "engine/platform/Web.h"
#include "engine/prefs/DurableQueue.h"

namespace services::analytics {
namespace {

constexpr const char* kLogFile = "analytics-events.jsonl";
constexpr const char* kQueueFile = "analytics-queue.db";

int64_t unixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The queued payload: the event object without its seq, which is the queue's id.
std::string encodePayload(const Event& event) {
  // The time is stamped once, when the event is encoded, so a batch sent again carries the
  // original times.
  std::string out = "{\"time\":" + std::to_string(unixMs()) + ",\"kind\":\"" + eventKindName(event.kind) +
                    "\",\"name\":" + jsonString(event.name) + ",\"params\":{";
  for (std::size_t i = 0; i < event.parameters.size(); ++i) {
    if (i) out += ',';
    out += jsonString(event.parameters[i].name) + ":" + event.parameters[i].json;
  }
  return out + "}}";
}

// The line logged and sent: the payload with its seq in front.
std::string withSeq(const std::string& payload, int64_t id) {
  // substr(1) drops the payload's opening brace, so it must start with one: id 7 turns
  // {"time":5,...} into {"seq":7,"time":5,...}. An id of 0, meaning the event was not queued, is
  // written as null.
  return "{\"seq\":" + (id > 0 ? std::to_string(id) : std::string("null")) + "," + payload.substr(1);
}

// 400 or 404 is final, since the same batch would be refused again; 408, 429, 503 and network
// errors leave the batch queued for another attempt.
bool permanentRefusal(const eng::WebResponse& response) {
  return response.result == eng::WebResponse::Result::ProtocolError && response.status >= 400 &&
         response.status < 500 && response.status != 408 && response.status != 429;
}

std::string describeFailure(const eng::WebResponse& response) {
  if (!response.error.empty()) return response.error;
  if (response.status != 0) return "status " + std::to_string(response.status);
  return "no answer";
}

std::string seconds(double s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", s);
  return buffer;
}

}  // namespace

AnalyticsSystem::AnalyticsSystem(eng::Runtime& runtime, AnalyticsOptions options)
    : runtime_(runtime), options_(std::move(options)) {
  assert(options_.batchSize > 0 && "analytics: batchSize must be at least 1");
  if (!options_.baseUrl.empty()) {
    url_ = options_.baseUrl;
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
    url_ += "/analytics";
  }
  std::lock_guard lock(mutex_);
  openFiles();
}

AnalyticsSystem::~AnalyticsSystem() {
  if (inFlight_) inFlight_->abort();
  std::lock_guard lock(mutex_);
  closeFiles();
}

void AnalyticsSystem::openFiles() {
  const std::filesystem::path& dir = runtime_.options().dataDir;
  // An empty path gives a queue kept in memory; with no data directory there is no log file
  // either, and logFd_ stays -1.
  queue_ = std::make_unique<eng::DurableQueue>(dir.empty() ? std::filesystem::path() : dir / kQueueFile);
  if (dir.empty()) return;
  if (!queue_->persistent())
    eng::warnUser(eng::kDataDirWarning, "the analytics queue cannot be stored in " + dir.string() +
                                            "; events of this run are lost if it ends before they are sent");
  logFile_ = dir / kLogFile;
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  // O_APPEND puts each write at the end of the file; read access is needed for the pread of the
  // last byte below.
  logFd_ = ::open(logFile_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (logFd_ < 0) {
    // Copied at once, because the logging calls that follow may change errno.
    const std::string why = std::strerror(errno);
    eng::Log::write("analytics: cannot open the event log " + logFile_.string() + " (" + why +
                    "); events are not logged in this run");
    eng::warnUser(eng::kDataDirWarning, "cannot write the analytics event log " + logFile_.string() + " (" +
                                            why + "); events of this run are not logged");
    return;
  }
  // A process killed in the middle of a line leaves it torn: end it, so the next line stands
  // on its own.
  struct stat info {};
  // Starts as a newline so that an empty file, or one whose last byte cannot be read, gets no
  // extra line.
  char last = '\n';
  if (::fstat(logFd_, &info) == 0 && info.st_size > 0 && ::pread(logFd_, &last, 1, info.st_size - 1) == 1 &&
      last != '\n')
    writeLogLine("");
}

void AnalyticsSystem::closeFiles() {
  queue_.reset();
  if (logFd_ >= 0) ::close(logFd_);
  logFd_ = -1;
}

void AnalyticsSystem::writeLogLine(const std::string& line) {
  if (logFd_ < 0) return;
  std::string text = line + "\n";
  std::size_t done = 0;
  // write may take only part of the text, so the loop goes on from `done`. An interrupted call is
  // repeated; another failure is logged and ends this line, while submit carries on.
  while (done < text.size()) {
    ssize_t n = ::write(logFd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      eng::Log::write("analytics: writing the event log " + logFile_.string() + " failed (" +
                      std::strerror(errno) + ")");
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

int64_t AnalyticsSystem::submit(const Event& event) {
  // Encoding happens before the lock is taken, so other threads wait only for the queue, the log
  // and the record.
  const std::string payload = encodePayload(event);
  RecordedEvent record{event.kind, event.name, {}};
  record.parameters.reserve(event.parameters.size());
  for (const auto& p : event.parameters) record.parameters.emplace_back(p.name, p.text);

  std::lock_guard lock(mutex_);
  // The queue comes first because the log line needs its id. Holding the lock across all three
  // steps keeps log lines and record entries in the order in which events were queued.
  const int64_t id = queue_ ? queue_->append(payload) : 0;
  writeLogLine(withSeq(payload, id));
  record_.push_back(std::move(record));
  return id;
}

std::vector<RecordedEvent> AnalyticsSystem::recorded() const {
  std::lock_guard lock(mutex_);
  return record_;
}

std::size_t AnalyticsSystem::queued() const {
  std::lock_guard lock(mutex_);
  return queue_ ? queue_->size() : 0;
}

void AnalyticsSystem::beginFrame() {
  const double now = runtime_.clock().realtime;
  // One request at a time: while it runs nothing else is sent, so the same queue entries are not
  // posted twice in parallel. Once it is finished, the next batch may go out in this same frame.
  if (inFlight_) {
    if (!inFlight_->isDone()) return;
    finishRequest(now);
  }
  if (!url_.empty() && now >= nextAttemptAt_) sendBatch(now);
}

void AnalyticsSystem::sendBatch(double now) {
  std::vector<eng::DurableQueue::Entry> entries;
  {
    // The lock covers the peek alone, so submits from other threads do not wait for the post.
    // Peeked entries stay in the queue until finishRequest removes them.
    std::lock_guard lock(mutex_);
    if (queue_ && !queue_->empty()) entries = queue_->peek(options_.batchSize);  // no read of an empty file
  }
  if (entries.empty()) return;

  std::string body;
  inFlightIds_.clear();
  for (const auto& entry : entries) {
    body += withSeq(entry.payload, entry.id);
    body += '\n';
    inFlightIds_.push_back(entry.id);
  }
  inFlight_ = options_.post ? options_.post(url_, body)
                            : eng::Web::post(url_, body, "application/x-ndjson", options_.requestTimeout);
  if (!inFlight_) {
    // A transport that cannot even start a request counts as a failed attempt.
    ++stats_.failedAttempts;
    ++failureStreak_;
    nextAttemptAt_ = now + options_.retryDelay;
  }
}

void AnalyticsSystem::finishRequest(double now) {
  const eng::WebResponse response = inFlight_->response();
  inFlight_.reset();
  // A moved-from vector has no specified content, so it is cleared explicitly as well.
  std::vector<int64_t> ids = std::move(inFlightIds_);
  inFlightIds_.clear();
  const auto count = static_cast<int>(ids.size());

  if (response.result == eng::WebResponse::Result::Success || permanentRefusal(response)) {
    std::size_t left = 0;
    {
      std::lock_guard lock(mutex_);
      if (queue_) {
        // Removal goes by id, so events submitted while the request was running are untouched.
        queue_->remove(ids);
        left = queue_->size();
      }
    }
    if (response.result == eng::WebResponse::Result::Success) {
      ++stats_.batchesDelivered;
      stats_.eventsDelivered += count;
      if (failureStreak_ > 0)
        eng::Log::write("analytics: delivered " + std::to_string(count) + " events after " +
                        std::to_string(failureStreak_) + " failed attempts");
    } else {
      stats_.eventsRefused += count;
      eng::Log::write("analytics: " + url_ + " refused " + std::to_string(count) + " events (" +
                      describeFailure(response) + "); they are dropped");
    }
    failureStreak_ = 0;
    // A full batch means a backlog: the rest goes at once, else new events gather a while.
    const bool backlog = ids.size() >= options_.batchSize && left > 0;
    nextAttemptAt_ = now + (backlog ? 0.0 : options_.sendInterval);
    return;
  }

  ++stats_.failedAttempts;
  ++failureStreak_;
  // The streak was raised just above, so the first failure has exponent 0: with the defaults the
  // waits are 1, 2, 4, 8, 16, 32 and then 60 s. Capping the exponent at 30 keeps the power bounded
  // however long the outage lasts.
  const double delay =
      std::min(options_.maxRetryDelay, options_.retryDelay * std::pow(2.0, std::min(failureStreak_ - 1, 30)));
  nextAttemptAt_ = now + delay;
  eng::Log::write("analytics: sending " + std::to_string(count) + " events to " + url_ + " failed (" +
                  describeFailure(response) + "); they stay queued, retry in " + seconds(delay) + " s");
}

void AnalyticsSystem::reset() {
  // A batch cut off here was not removed from the queue, so if the queue is on disk it is read
  // again after the reopening and sent anew. A nextAttemptAt_ of 0 makes that send due without
  // waiting out an old backoff.
  if (inFlight_) inFlight_->abort();
  inFlight_.reset();
  inFlightIds_.clear();
  nextAttemptAt_ = 0;
  failureStreak_ = 0;
  stats_ = {};
  // In one go, so that an event submitted meanwhile from another thread finds either the old
  // files or the new ones.
  std::lock_guard lock(mutex_);
  // Closing has to come before opening: openFiles overwrites logFd_, and the old descriptor would
  // otherwise leak.
  closeFiles();
  record_.clear();
  openFiles();
}

AnalyticsSystem& install(eng::Runtime& runtime, AnalyticsOptions options) {
  assert(!runtime.findSystem<AnalyticsSystem>() && "analytics: installed twice in one runtime");
  if (options.baseUrl.empty())
    eng::Log::write("analytics: no services endpoint; events are queued and not sent");
  if (runtime.options().dataDir.empty())
    eng::Log::write("analytics: no data directory; the queue is kept in memory and no event log is written");
  // Options are moved only here, after the checks above have read baseUrl.
  return runtime.addSystem<AnalyticsSystem>(runtime, std::move(options));
}

void install(eng::Runtime& runtime, const std::string& baseUrl) {
  AnalyticsOptions options;
  options.baseUrl = baseUrl;
  install(runtime, std::move(options));
}

AnalyticsSystem* current() {
  // Asks exists() first, so that callers without a runtime get nullptr.
  return eng::Runtime::exists() ? eng::Runtime::current().findSystem<AnalyticsSystem>() : nullptr;
}

std::vector<RecordedEvent> recordedEvents() {
  AnalyticsSystem* system = current();
  return system ? system->recorded() : std::vector<RecordedEvent>{};
}

bool wasRecorded(const std::string& name, const std::vector<std::pair<std::string, std::string>>& required) {
  // Loops over a copy of the record, so the matching runs without holding the mutex.
  for (const auto& event : recordedEvents())
    if (event.matches(name, required)) return true;
  return false;
}

}  // namespace services::analytics
