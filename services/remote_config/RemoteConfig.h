#pragma once
// The remote-configuration client: named text values set by the service, read by the game.
//
// Three layers of values: defaults (set by the game, per run), fetched (the service's latest
// answer, not yet in use) and active (what reads return; activate() turns the fetched values into
// the active ones). Reads see active values over defaults. Active values are saved in the data
// directory at each activation and are the active values at the start of the next run; a first
// run has none.
//
// fetch() asks the service at {baseUrl}/remote-config over eng::Web (GET with a time-out); the
// answer is picked up in the frame loop. While it runs, info() reads Pending; it ends Success, or
// Failure with the reason Throttled (the service answered 429; throttledEndTime is the end it gave)
// or Error (no answer, another error status, or an answer that is not {"values": {...}}). A failed
// fetch also faults its task with a FetchError.
//
// One client per run, owned by the RemoteConfigSystem of the runtime (install()); main thread only.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/remote_config/ActivatedValueStore.h"
#include "services/remote_config/Task.h"

namespace eng {
class WebRequest;
}

namespace services::remote_config {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
// Where a value read comes from: none (a key the client does not hold), a default, the service.
enum class ValueSource { Static = 0, Default = 1, Remote = 2 };

using WallTime = std::chrono::system_clock::time_point;

// "2026-12-22 21:10:11 UTC"; the epoch reads "never".
std::string formatTime(WallTime time);

// What the last fetch of this run did.
struct ConfigInfo {
  // Pending while a fetch runs, and before the first fetch of the run ends.
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  // Invalid unless the last fetch failed.
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  // Calendar time (the runtime clock's calendar) of the last fetch that reached the service with
  // success; the epoch before one.
  WallTime fetchTime{};
  // The end of the last throttle the service reported; the epoch before one.
  WallTime throttledEndTime{};
};

// One value as read: its text, and the text as a boolean.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string key, std::string text, ValueSource source)
      : key_(std::move(key)), text_(std::move(text)), source_(source) {}

  const std::string& key() const { return key_; }
  // Empty for a key the client does not hold.
  const std::string& stringValue() const { return text_; }
  // "true"/"1" and "false"/"0", in any case; empty text (a key the client does not hold) is false.
  // Any other text is false, with a log line naming the key.
  bool booleanValue() const;
  ValueSource source() const { return source_; }

 private:
  std::string key_;
  std::string text_;
  ValueSource source_ = ValueSource::Static;
};

// The exception of a failed fetch's task.
class FetchError : public std::runtime_error {
 public:
  FetchError(FetchFailureReason reason, const std::string& message)
      : std::runtime_error(message), reason_(reason) {}
  FetchFailureReason reason() const { return reason_; }

 private:
  FetchFailureReason reason_;
};

class RemoteConfig {
 public:
  // Starts a GET of url with a total time-out: eng::Web::get by default, a fake in tests.
  using Transport =
      std::function<std::shared_ptr<eng::WebRequest>(const std::string& url, float timeoutSeconds)>;

  struct Settings {
    std::string baseUrl;  // the services endpoint, "http://127.0.0.1:PORT"; empty: every fetch fails
    std::filesystem::path storeFile;  // where activated values are kept; empty: nowhere
    Transport transport;
    // The total time-out of one fetch (a service slower than this fails the fetch with Error).
    float fetchTimeoutSeconds = 5;
  };

  static constexpr double kDefaultCacheLifetimeSeconds = 12 * 3600.0;

  // The client of the current runtime; asserts when install() was not called for it.
  static RemoteConfig& defaultInstance();

  // Loads the values activated in an earlier run.
  explicit RemoteConfig(Settings settings);
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  void setBaseUrl(std::string baseUrl) { settings_.baseUrl = std::move(baseUrl); }
  const std::string& baseUrl() const { return settings_.baseUrl; }

  // Replaces the defaults (they last for this run).
  void setDefaults(std::map<std::string, std::string> defaults);

  // Fetches the service's values. When a fetch of this run reached the service with success less
  // than cacheLifetimeSeconds ago (on the runtime's unscaled real-time clock), no request is made:
  // the task has ended when fetch() returns and info() reads Success with that fetch's time. A
  // call while a fetch runs joins it. The task faults with a FetchError when the fetch fails.
  Task<void> fetch(double cacheLifetimeSeconds = kDefaultCacheLifetimeSeconds);
  // Makes the fetched values the active ones and saves them, in the next frame (reads until then
  // see the values active before). The result is true when there were fetched values newer than
  // the active ones, false when nothing changed.
  Task<bool> activate();

  // Every key with a default or an active value, active over default, in key order.
  std::map<std::string, ConfigValue> allValues() const;
  ConfigValue value(const std::string& key) const;
  const ConfigInfo& info() const { return info_; }
  // True while a fetch waits for the service.
  bool fetching() const { return request_ != nullptr; }

  // The frame loop's pass (RemoteConfigSystem::beginFrame): picks up a finished fetch, then runs
  // the activations asked for before this pass.
  void update();
  // A simulated app restart: the running fetch is aborted and its tasks, and pending activations,
  // are canceled; defaults, fetched values and the fetch info are forgotten; the active values
  // are reloaded from the data directory.
  void restart();

 private:
  void finishFetch(const eng::WebRequest& request);
  void succeed(std::map<std::string, std::string> values);
  void fail(FetchFailureReason reason, const std::string& message);
  void endWaiters(const std::exception_ptr& error);
  void applyActivations();
  static double now();

  Settings settings_;
  ActivatedValueStore store_;
  ConfigInfo info_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> active_;
  std::map<std::string, std::string> fetched_;
  bool fetchedIsNewer_ = false;     // fetched_ holds values not activated yet
  bool fetchedThisRun_ = false;     // a fetch of this run reached the service with success
  double lastSuccessRealtime_ = 0;  // runtime real time of that fetch
  std::shared_ptr<eng::WebRequest> request_;
  std::vector<TaskSource<void>> fetchWaiters_;
  std::vector<TaskSource<bool>> activations_;
};

}  // namespace services::remote_config
