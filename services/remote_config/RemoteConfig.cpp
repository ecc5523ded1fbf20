/*
 * Fetches named text values from a service, holds them back until they are activated, and answers
 * reads from the active values first and the defaults second. fetch() and activate() mostly just
 * queue a task; update() does the work once per pass, first taking in a finished request and then
 * running the queued activations. Every outcome of a request goes through succeed() or fail(),
 * which record the status before they end the waiting tasks. A single request runs at a time, and
 * request_ being set is what marks it as running.
 */
#include "services/remote_config/RemoteConfig.h"

#include <cctype>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Web.h"

namespace services::remote_config {
namespace {

std::string lower(std::string text) {
  // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes, hence the cast to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The service's value as text: strings as they are, booleans "true"/"false", numbers, objects
// and arrays as their JSON text. False for null.
bool valueText(const nlohmann::json& value, std::string& out) {
  if (value.is_null()) return false;
  // A string is taken directly because dump() would put quotes around it. Other types become JSON
  // text: 5 gives "5" and [1, 2] gives "[1,2]".
  out = value.is_string() ? value.get<std::string>()
                          : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return true;
}

// An answer is a few hundred values at most; a value may be an object or array of its own.
constexpr eng::JsonLimits kAnswerLimits{1 << 20, 32};
// 2100-01-01 00:00:00 UTC: a later throttle end is no real one (and would overflow the clock).
constexpr double kMaxThrottleEndMs = 4102444800000.0;

}  // namespace

namespace {
// The simulation's calendar (the wall clock at the run's start, advanced by the runtime's clock).
WallTime calendarNow() {
  const double seconds = eng::Runtime::current().clock().calendarNow();
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(seconds)));
}
}  // namespace

std::string formatTime(WallTime time) {
  if (time == WallTime{}) return "never";
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

bool ConfigValue::booleanValue() const {
  if (text_.empty()) return false;
  const std::string t = lower(text_);
  // The comparison is with the lowered text, so "TRUE" reads as true, while "yes" falls through to
  // the log line and reads as false.
  if (t == "true" || t == "1") return true;
  if (t == "false" || t == "0") return false;
  eng::Log::write("Remote config: the value of \"" + key_ + "\" is not a boolean (\"" + text_ +
                  "\"); it reads as false");
  return false;
}

// The initialisers depend on the order of the member declarations: settings_ must exist before
// store_ takes its path, and store_ before active_ is loaded from it.
RemoteConfig::RemoteConfig(Settings settings)
    : settings_(std::move(settings)), store_(settings_.storeFile), active_(store_.load()) {
  assert(settings_.transport && "RemoteConfig needs a transport");
}

RemoteConfig::~RemoteConfig() {
  if (request_) request_->abort();
  // Tasks still waiting end canceled: their continuations (which hold their own task) are dropped
  // rather than kept alive by each other.
  for (auto& w : fetchWaiters_) w.setCanceled();
  for (auto& a : activations_) a.setCanceled();
}

void RemoteConfig::setDefaults(std::map<std::string, std::string> defaults) {
  defaults_ = std::move(defaults);
}

double RemoteConfig::now() { return eng::Runtime::current().clock().realtime; }

Task<void> RemoteConfig::fetch(double cacheLifetimeSeconds) {
  TaskSource<void> source;
  // Tested before the cache, so a call made during a request waits for that answer even if an
  // earlier success is still recent enough.
  if (request_) {  // join the running fetch
    fetchWaiters_.push_back(source);
    return source.task();
  }
  // With a lifetime of 60, a success 59 seconds ago is reused and one exactly 60 seconds ago is
  // not. A lifetime of 0 forces a new request.
  if (fetchedThisRun_ && now() - lastSuccessRealtime_ < cacheLifetimeSeconds) {
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.lastFetchFailureReason = FetchFailureReason::Invalid;
    source.setResult();
    return source.task();
  }
  // The waiter is queued before the checks below because fail() reaches tasks only through this
  // list. In those early failures the returned task has already faulted.
  fetchWaiters_.push_back(source);
  if (settings_.baseUrl.empty()) {
    fail(FetchFailureReason::Error, "no services endpoint is set");
    return source.task();
  }
  request_ = settings_.transport(settings_.baseUrl + "/remote-config", settings_.fetchTimeoutSeconds);
  if (!request_) {
    fail(FetchFailureReason::Error, "the request could not be started");
    return source.task();
  }
  info_.lastFetchStatus = LastFetchStatus::Pending;
  info_.lastFetchFailureReason = FetchFailureReason::Invalid;
  return source.task();
}

Task<bool> RemoteConfig::activate() {
  TaskSource<bool> source;
  activations_.push_back(source);
  return source.task();
}

std::map<std::string, ConfigValue> RemoteConfig::allValues() const {
  std::map<std::string, ConfigValue> all;
  for (const auto& [key, text] : defaults_) all[key] = ConfigValue(key, text, ValueSource::Default);
  // Active values are written second, so they overwrite a default with the same key.
  for (const auto& [key, text] : active_) all[key] = ConfigValue(key, text, ValueSource::Remote);
  return all;
}

ConfigValue RemoteConfig::value(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end())
    return ConfigValue(key, it->second, ValueSource::Remote);
  if (auto it = defaults_.find(key); it != defaults_.end())
    return ConfigValue(key, it->second, ValueSource::Default);
  return ConfigValue(key, "", ValueSource::Static);
}

void RemoteConfig::update() {
  if (request_ && request_->isDone()) {
    // The request moves into a local, which keeps it alive while its answer is read. fetching() is
    // already false by then, and a fetch() made while the waiters end starts a new request.
    const auto request = std::move(request_);
    request_.reset();
    finishFetch(*request);
  }
  // Runs after the answer is taken in, so an activation queued before this pass can use values
  // that arrived in it.
  applyActivations();
}

void RemoteConfig::finishFetch(const eng::WebRequest& request) {
  using Result = eng::WebResponse::Result;
  const eng::WebResponse& response = request.response();
  // Handled ahead of the general failure branch, which would report the plain reason Error and
  // lose the throttle end.
  if (response.result == Result::ProtocolError && response.status == 429) {
    nlohmann::json doc;
    eng::parseJson(response.body, doc, kAnswerLimits);
    const auto found = doc.is_object() ? doc.find("throttleEndTimeMs") : doc.end();
    // The range is checked before the cast below, since converting an out-of-range double to an
    // integer is undefined. As an example, 1700000000000 becomes 2023-11-14 22:13:20 UTC.
    if (found != doc.end() && found->is_number() && found->get<double>() >= 0 &&
        found->get<double>() <= kMaxThrottleEndMs) {
      info_.throttledEndTime =
          WallTime(std::chrono::milliseconds(static_cast<int64_t>(found->get<double>())));
    } else {
      eng::Log::write("Remote config: a throttled answer without a valid throttleEndTimeMs: " +
                      response.body.substr(0, 200));
      // Without a usable end the current calendar time is stored, so no future throttle end is
      // claimed.
      info_.throttledEndTime = calendarNow();
    }
    fail(FetchFailureReason::Throttled, "throttled until " + formatTime(info_.throttledEndTime));
    return;
  }
  if (response.result != Result::Success) {
    std::string why = response.error;
    // Status 0 stands for no HTTP answer at all; a status of 503 without error text gives "HTTP
    // status 503".
    if (why.empty()) why = response.status ? "HTTP status " + std::to_string(response.status) : "no answer";
    fail(FetchFailureReason::Error, why);
    return;
  }
  nlohmann::json doc;
  eng::parseJson(response.body, doc, kAnswerLimits);
  const auto found = doc.is_object() ? doc.find("values") : doc.end();
  if (found == doc.end() || !found->is_object()) {
    fail(FetchFailureReason::Error, "the answer is not {\"values\": {...}}: " + response.body.substr(0, 200));
    return;
  }
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : found->items()) {
    std::string text;
    // A null leaves out just its own key; the remaining values are still accepted.
    if (valueText(value, text))
      values.emplace(key, std::move(text));
    else
      eng::Log::write("Remote config: the service's value of \"" + key + "\" is null; skipped");
  }
  succeed(std::move(values));
}

void RemoteConfig::succeed(std::map<std::string, std::string> values) {
  // The new answer replaces the earlier one as a whole, so a key the service no longer sends
  // disappears at the next activation. It counts as newer even when its contents equal the active
  // values.
  fetched_ = std::move(values);
  fetchedIsNewer_ = true;
  fetchedThisRun_ = true;
  lastSuccessRealtime_ = now();
  info_.lastFetchStatus = LastFetchStatus::Success;
  info_.lastFetchFailureReason = FetchFailureReason::Invalid;
  info_.fetchTime = calendarNow();
  endWaiters(nullptr);
}

// Leaves fetched_, its newer flag and the last success time alone, so values from an earlier
// successful fetch can still be activated and still count for the cache.
void RemoteConfig::fail(FetchFailureReason reason, const std::string& message) {
  const std::string text = "Remote config fetch failed: " + message;
  eng::Log::write(text);
  info_.lastFetchStatus = LastFetchStatus::Failure;
  info_.lastFetchFailureReason = reason;
  endWaiters(std::make_exception_ptr(FetchError(reason, text)));
}

void RemoteConfig::endWaiters(const std::exception_ptr& error) {
  // The list is emptied before any task ends, so a fetch() made meanwhile joins a fresh list
  // instead of changing the one being walked.
  auto waiters = std::move(fetchWaiters_);
  fetchWaiters_.clear();
  for (auto& w : waiters) {
    if (error)
      w.setException(error);
    else
      w.setResult();
  }
}

void RemoteConfig::applyActivations() {
  if (activations_.empty()) return;
  auto activations = std::move(activations_);
  activations_.clear();
  for (auto& a : activations) {
    // Only the first activation of a batch finds newer values: two queued together after one fetch
    // end with true and then false.
    const bool newer = fetchedIsNewer_;
    if (newer) {
      active_ = fetched_;
      fetchedIsNewer_ = false;
      // The values are in use for this run whether or not the save succeeds; save() does its own
      // logging and warning.
      store_.save(active_);
    }
    a.setResult(newer);
  }
}

// Settings such as the base URL survive. Clearing the success flag makes the next fetch() skip the
// cache.
void RemoteConfig::restart() {
  if (request_) request_->abort();
  request_.reset();
  for (auto& w : fetchWaiters_) w.setCanceled();
  for (auto& a : activations_) a.setCanceled();
  fetchWaiters_.clear();
  activations_.clear();
  info_ = ConfigInfo{};
  defaults_.clear();
  fetched_.clear();
  fetchedIsNewer_ = false;
  fetchedThisRun_ = false;
  lastSuccessRealtime_ = 0;
  // Comes from the saved file, not from memory, so values whose save failed are gone here, as they
  // would be in a real new run.
  active_ = store_.load();
}

}  // namespace services::remote_config
