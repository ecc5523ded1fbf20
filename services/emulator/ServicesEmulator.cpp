#include "services/emulator/ServicesEmulator.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <cassert>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/WebSystem.h"
#include "services/emulator/DashboardAssets.h"
#include "services/emulator/WorkerPool.h"

namespace services {
namespace {

using nlohmann::json;

constexpr const char* kLoopback = "127.0.0.1";
// Each connection holds a worker while the server waits on it. Room for enough workers that dozens
// of clients stalled mid-request (or idle keep-alive connections) cannot starve a new one, started
// only as connections need them, and short socket time-outs, so that a stalled one gives its
// worker back within a second or two.
constexpr size_t kWorkerThreads = 64;
constexpr int kSocketTimeoutSeconds = 1;
// A request body above this is refused (413) before any of it is read; a batch of the game's is
// at most a few hundred kB.
constexpr size_t kMaxBodyBytes = 1u << 20;
// One analytics event line: an object of a few dozen short members.
constexpr eng::JsonLimits kEventLimits{size_t{64} * 1024, 16};
// Events handed to the dashboard per poll.
constexpr size_t kDashboardBatch = 500;

struct ModeName {
  EmulatorMode mode;
  const char* name;
};
constexpr ModeName kModeNames[] = {{EmulatorMode::Online, "online"},
                                   {EmulatorMode::Offline, "offline"},
                                   {EmulatorMode::Slow, "slow"},
                                   {EmulatorMode::Throttled, "throttled"},
                                   {EmulatorMode::Failing, "failing"}};

void logLine(const std::string& text) { eng::Log::write("Services emulator: " + text); }

int64_t unixMillisNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void answerJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

// Reads key -> text|bool|number; anything else is logged and leaves no (or only the good) values.
std::map<std::string, std::string> loadRemoteValues(const std::filesystem::path& file) {
  std::map<std::string, std::string> values;
  if (file.empty()) return values;
  json doc;
  std::string why;
  if (eng::readJsonFile(file, doc, why) == eng::JsonFileResult::Unreadable) {
    logLine("cannot read the remote-configuration file " + file.string() + " (" + why +
            "); serving no values");
    return values;
  }
  if (!doc.is_object()) {
    logLine("the remote-configuration file " + file.string() +
            " is not a JSON object of values; serving no values");
    return values;
  }
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      values[key] = value.get<std::string>();
    } else if (value.is_boolean()) {
      values[key] = value.get<bool>() ? "true" : "false";
    } else if (value.is_number()) {
      values[key] = value.dump();
    } else {
      logLine("remote-configuration value '" + key + "' in " + file.string() +
              " is not text, a boolean or a number; skipped");
    }
  }
  return values;
}

class Emulator final : public ServicesEmulator {
 public:
  explicit Emulator(const EmulatorOptions& options)
      : options_(options), port_(options.port), values_(loadRemoteValues(options.remoteConfigFile)) {}

  ~Emulator() override {
    std::lock_guard control(controlMutex_);
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      ++abortGeneration_;
    }
    wake_.notify_all();
    stopListener();
  }

  bool open(std::string& error) {
    std::lock_guard control(controlMutex_);
    return startListener(error);
  }

  std::string baseUrl() const override {
    return std::string("http://") + kLoopback + ":" + std::to_string(port_);
  }
  uint16_t port() const override { return port_; }

  void setMode(EmulatorMode mode) override {
    std::lock_guard control(controlMutex_);
    {
      std::lock_guard lock(mutex_);
      if (mode == EmulatorMode::Offline && mode_ != EmulatorMode::Offline) ++abortGeneration_;
      if (mode == EmulatorMode::Throttled && mode_ != EmulatorMode::Throttled) throttleEndMs_ = 0;
      mode_ = mode;
    }
    wake_.notify_all();
    if (mode == EmulatorMode::Offline) {
      stopListener();
    } else if (!server_) {
      std::string error;
      if (!startListener(error)) logLine(error + "; it stays unreachable until the next change of mode");
    }
  }

  EmulatorMode mode() const override {
    std::lock_guard lock(mutex_);
    return mode_;
  }

  void setRemoteValue(const std::string& key, const std::string& value) override {
    std::lock_guard lock(mutex_);
    values_[key] = value;
  }

  std::map<std::string, std::string> remoteValues() const override {
    std::lock_guard lock(mutex_);
    return values_;
  }

  std::vector<std::string> analyticsReceived() const override {
    std::lock_guard lock(mutex_);
    return {analytics_.begin(), analytics_.end()};
  }

  AnalyticsTotals analyticsTotals() const override {
    std::lock_guard lock(mutex_);
    return analyticsTotals_;
  }

  int requestCount(const std::string& path) const override {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  // Both run with controlMutex_ held, never from a handler (stopping waits for the handlers).
  bool startListener(std::string& error) {
    assert(!server_ && "ServicesEmulator: the listener is already running");
    auto server = std::make_unique<httplib::Server>();
    server->new_task_queue = [] { return new WorkerPool(kWorkerThreads); };
    server->set_read_timeout(kSocketTimeoutSeconds, 0);
    server->set_write_timeout(kSocketTimeoutSeconds, 0);
    server->set_keep_alive_timeout(kSocketTimeoutSeconds);
    server->set_payload_max_length(kMaxBodyBytes);
    // An answer goes out in more than one write (head, then body): with Nagle's algorithm on, the
    // body waits for the client's delayed acknowledgement of the head, some 40 ms a request.
    server->set_tcp_nodelay(true);
    // Not the library's default SO_REUSEPORT, which lets a second server share the port and take
    // part of its connections: a port in use must fail to bind. SO_REUSEADDR still allows binding
    // again at once after going offline.
    server->set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    installRoutes(*server);
    if (port_ == 0) {
      const int bound = server->bind_to_any_port(kLoopback);
      if (bound <= 0) {
        error = std::string("cannot bind a free port on ") + kLoopback;
        return false;
      }
      port_ = static_cast<uint16_t>(bound);
    } else if (!server->bind_to_port(kLoopback, port_)) {
      error = std::string("cannot bind ") + kLoopback + ":" + std::to_string(port_) + " (in use?)";
      return false;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    httplib::Server* raw = server.get();
    thread_ = std::thread([raw, ended] {
      raw->listen_after_bind();
      ended->store(true);
    });
    // stop() before the accept loop has started would be lost: wait until it runs.
    while (!raw->is_running() && !ended->load()) std::this_thread::yield();
    if (ended->load()) {
      thread_.join();
      error = std::string("the listener on ") + kLoopback + ":" + std::to_string(port_) + " ended at once";
      return false;
    }
    server_ = std::move(server);
    return true;
  }

  void stopListener() {
    if (!server_) return;
    server_->stop();
    thread_.join();
    server_.reset();
  }

  void installRoutes(httplib::Server& server) {
    // Runs once the headers are in, before any of the body is read.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        ++counts_[req.path];
      }
      if (req.has_header("Transfer-Encoding")) return refuseBody(res, 411, "a body needs its Content-Length");
      if (req.has_header("Content-Length")) {
        const std::string text = req.get_header_value("Content-Length");
        uint64_t length = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && length > kMaxBodyBytes))
          return refuseBody(res, 413, "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
        if (ec != std::errc() || end != text.data() + text.size())
          return refuseBody(res, 400, "the Content-Length is no number");
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/probe", [this](const httplib::Request& req, httplib::Response& res) {
      const auto mode = admit(req, res);
      if (!mode) return;
      if (*mode == EmulatorMode::Failing) {
        res.status = 503;
        res.set_content("unavailable", "text/plain");
        return;
      }
      res.set_content("ok", "text/plain");
    });
    server.Get("/remote-config", [this](const httplib::Request& req, httplib::Response& res) {
      const auto mode = admit(req, res);
      if (!mode) return;
      if (*mode == EmulatorMode::Failing) return answerJson(res, 500, {{"error", "internal error"}});
      std::lock_guard lock(mutex_);
      if (*mode == EmulatorMode::Throttled) {
        // One throttle window from the first throttled request; a new one once it has passed.
        const int64_t now = clientMillis(req).value_or(unixMillisNow());
        if (throttleEndMs_ <= now)
          throttleEndMs_ = now + static_cast<int64_t>(options_.throttleSeconds * 1000);
        return answerJson(res, 429, {{"throttleEndTimeMs", throttleEndMs_}});
      }
      answerJson(res, 200, {{"values", values_}});
    });
    server.Post("/analytics", [this](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& content) {
      const auto mode = admit(req, res);
      if (!mode) return drain(content);
      if (*mode == EmulatorMode::Failing) {
        drain(content);
        return answerJson(res, 500, {{"error", "internal error"}});
      }
      takeAnalytics(content, res);
    });
    installDashboardRoutes(server);
  }

  // The dashboard answers in every mode but offline (no socket then): it watches the emulator
  // rather than playing a service.
  void installDashboardRoutes(httplib::Server& server) {
    for (const DashboardAsset& asset : dashboardAssets()) {
      server.Get(asset.path, [&asset](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(asset.body.data(), asset.body.size(), asset.contentType);
      });
    }
    server.Get("/dashboard/events", [this](const httplib::Request& req, httplib::Response& res) {
      uint64_t since = 0;
      if (req.has_param("since")) {
        const std::string text = req.get_param_value("since");
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), since);
        if (ec != std::errc() || end != text.data() + text.size())
          return answerJson(res, 400, {{"error", "since is no whole number"}});
      }
      answerJson(res, 200, eventsSince(since));
    });
    server.Get("/dashboard/remote-config", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      answerJson(res, 200, {{"values", values_}});
    });
    server.Post("/dashboard/remote-config", [this](const httplib::Request& req, httplib::Response& res) {
      json body;
      if (!eng::parseJson(req.body, body, kEventLimits) || !body.is_object() || !body.contains("key") ||
          !body["key"].is_string() || body["key"].get<std::string>().empty() || !body.contains("value"))
        return answerJson(res, 400, {{"error", "expected {\"key\": text, \"value\": text|number|boolean}"}});
      const json& value = body["value"];
      std::string text;
      if (value.is_string())
        text = value.get<std::string>();
      else if (value.is_boolean())
        text = value.get<bool>() ? "true" : "false";
      else if (value.is_number())
        text = value.dump();
      else
        return answerJson(res, 400, {{"error", "the value is not text, a number or a boolean"}});
      const std::string key = body["key"].get<std::string>();
      setRemoteValue(key, text);
      logLine("dashboard: remote-configuration value " + key + " = " + text);
      answerJson(res, 200, {{"key", key}, {"value", text}});
    });
  }

  // The kept events from absolute index `since` on (at most kDashboardBatch), each with its
  // "index"; "next" is where the next poll starts.
  json eventsSince(uint64_t since) const {
    std::lock_guard lock(mutex_);
    const auto dropped = static_cast<uint64_t>(analyticsTotals_.dropped);
    const uint64_t first = std::max(since, dropped);
    json events = json::array();
    uint64_t index = first;
    for (; index - dropped < analytics_.size() && events.size() < kDashboardBatch; ++index) {
      json event = json::parse(analytics_[index - dropped], nullptr, false);
      if (!event.is_object()) continue;
      event["index"] = index;
      events.push_back(std::move(event));
    }
    return {{"events", std::move(events)},
            {"next", index},
            {"accepted", analyticsTotals_.accepted},
            {"dropped", analyticsTotals_.dropped}};
  }

  // The calendar of a client on a simulated clock (its Simulated-Clock header, unix ms).
  static std::optional<int64_t> clientMillis(const httplib::Request& req) {
    if (!req.has_header(eng::kSimulatedClockHeader)) return std::nullopt;
    const std::string text = req.get_header_value(eng::kSimulatedClockHeader);
    char* end = nullptr;
    const long long ms = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || ms < 0) return std::nullopt;
    return static_cast<int64_t>(ms);
  }

  // The mode a request is answered in, after the slow delay; nullopt when it was answered already
  // because the emulator is stopping or offline, or became so while the request waited. A client
  // on a simulated clock is answered at once, the slow delay announced for it to count.
  std::optional<EmulatorMode> admit(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(mutex_);
    const uint64_t generation = abortGeneration_;
    bool answer = !stopping_ && mode_ != EmulatorMode::Offline;
    if (answer && mode_ == EmulatorMode::Slow && clientMillis(req)) {
      res.set_header(eng::kSimulatedDelayHeader, std::to_string(options_.slowSeconds));
      return EmulatorMode::Online;
    }
    if (answer && mode_ == EmulatorMode::Slow) {
      const auto delay = std::chrono::duration<float>(options_.slowSeconds);
      answer = !wake_.wait_for(lock, delay, [&] { return abortGeneration_ != generation; });
      if (answer) return EmulatorMode::Online;
    }
    if (answer) return mode_;
    res.status = 503;
    res.set_header("Connection", "close");
    res.set_content("going away", "text/plain");
    return std::nullopt;
  }

  static httplib::Server::HandlerResponse refuseBody(httplib::Response& res, int status,
                                                     const std::string& why) {
    logLine("request refused: " + why);
    res.set_header("Connection", "close");
    answerJson(res, status, {{"error", why}});
    return httplib::Server::HandlerResponse::Handled;
  }

  // Reads a batch as it arrives, a line at a time: the body is never held whole, and a line over
  // the event limit is skipped as it streams past.
  class BatchReader {
   public:
    void feed(const char* data, size_t size) {
      while (size > 0) {
        const char* newline = static_cast<const char*>(std::memchr(data, '\n', size));
        const size_t part = newline ? static_cast<size_t>(newline - data) : size;
        if (!overlong_) {
          if (line_.size() + part > kEventLimits.maxBytes) {
            overlong_ = true;
            line_.clear();
            line_.shrink_to_fit();
          } else {
            line_.append(data, part);
          }
        }
        if (!newline) return;
        endLine();
        data += part + 1;
        size -= part + 1;
      }
    }
    void finish() {
      if (overlong_ || !line_.empty()) endLine();
    }

    std::vector<std::string> events;
    int malformed = 0;

   private:
    void endLine() {
      if (overlong_) {
        ++malformed;
      } else if (line_.find_first_not_of(" \t\r") != std::string::npos) {  // blank lines are no events
        json event;
        if (eng::parseJson(line_, event, kEventLimits) && event.is_object())
          events.push_back(event.dump());
        else
          ++malformed;
      }
      overlong_ = false;
      line_.clear();
    }

    std::string line_;
    bool overlong_ = false;
  };

  void takeAnalytics(const httplib::ContentReader& content, httplib::Response& res) {
    BatchReader batch;
    content([&batch](const char* data, size_t size) {
      batch.feed(data, size);
      return true;
    });
    batch.finish();
    const int malformed = batch.malformed;
    if (malformed > 0)
      logLine("analytics batch: " + std::to_string(malformed) + " malformed line(s) skipped");
    const int accepted = static_cast<int>(batch.events.size());
    if (accepted == 0) {
      return answerJson(res, 400,
                        {{"accepted", 0}, {"rejected", malformed}, {"error", "no valid event line"}});
    }
    keepAnalytics(std::move(batch.events));
    answerJson(res, 200, {{"accepted", accepted}, {"rejected", malformed}});
  }

  // The body of a request answered without looking at it, read and dropped, so that a kept-alive
  // connection goes on at the next request.
  static void drain(const httplib::ContentReader& content) {
    content([](const char*, size_t) { return true; });
  }

  // Keeps the newest events: the oldest go once the count or the size is over its bound.
  void keepAnalytics(std::vector<std::string> events) {
    std::lock_guard lock(mutex_);
    analyticsTotals_.accepted += static_cast<int64_t>(events.size());
    for (auto& event : events) {
      analyticsBytes_ += event.size();
      analytics_.push_back(std::move(event));
    }
    int64_t dropped = 0;
    while (analytics_.size() > kMaxKeptEvents || analyticsBytes_ > kMaxKeptBytes) {
      analyticsBytes_ -= analytics_.front().size();
      analytics_.pop_front();
      ++dropped;
    }
    if (dropped > 0 && analyticsTotals_.dropped == 0)
      logLine("analytics: more events than are kept; the oldest are dropped from now on");
    analyticsTotals_.dropped += dropped;
  }

  const EmulatorOptions options_;
  std::mutex controlMutex_;  // the listener's lifecycle: start, setMode, destruction
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<uint16_t> port_;  // fixed once first bound; re-bound after offline

  mutable std::mutex mutex_;  // everything below; handlers take only this one
  std::condition_variable wake_;
  EmulatorMode mode_ = EmulatorMode::Online;
  bool stopping_ = false;
  uint64_t abortGeneration_ = 0;  // changes when slow requests must stop waiting
  int64_t throttleEndMs_ = 0;
  std::map<std::string, std::string> values_;
  std::deque<std::string> analytics_;  // the newest, within kMaxKeptEvents and kMaxKeptBytes
  size_t analyticsBytes_ = 0;
  AnalyticsTotals analyticsTotals_;
  std::map<std::string, int> counts_;
};

}  // namespace

const char* emulatorModeName(EmulatorMode mode) {
  for (const auto& entry : kModeNames) {
    if (entry.mode == mode) return entry.name;
  }
  return "unknown";
}

bool emulatorModeFromName(const std::string& name, EmulatorMode& out) {
  for (const auto& entry : kModeNames) {
    if (name == entry.name) {
      out = entry.mode;
      return true;
    }
  }
  return false;
}

std::unique_ptr<ServicesEmulator> ServicesEmulator::start(const EmulatorOptions& options,
                                                          std::string& error) {
  auto emulator = std::make_unique<Emulator>(options);
  if (!emulator->open(error)) return nullptr;
  return emulator;
}

}  // namespace services
