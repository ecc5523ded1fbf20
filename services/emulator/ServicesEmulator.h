#pragma once
// The local services emulator: an HTTP server on 127.0.0.1 that stands in for the internet probe,
// the remote-configuration service and the analytics intake. Nothing here talks to any address
// outside the loopback range.
//
// Endpoints (paths below the base URL):
//   GET  /probe           200 "ok": the internet probe
//   GET  /remote-config   200 {"values": {"KEY": "VALUE", ...}}; throttled: 429
//                         {"throttleEndTimeMs": <unix ms>}; failing: 500
//   POST /analytics       a batch, one JSON event (an object) per line; 200 {"accepted": N,
//                         "rejected": M}: malformed lines are skipped, blank lines ignored; 400 when
//                         no line is an event; failing: 500 (nothing kept)
//   GET  /                the dashboard page (with /dashboard.css and /dashboard.js): the events
//                         as they arrive, counts per name with the rule breakers in red, ad revenue
//                         per kind and adapter over time, session milestones and the served
//                         remote-configuration values, editable
//   GET  /dashboard/events?since=N   {"events": [...each kept event with its "index"], "next": M,
//                         "accepted": A, "dropped": D}: the kept events from index N on
//   GET  /dashboard/remote-config    {"values": {...}}, as served (not counted as a fetch)
//   POST /dashboard/remote-config    {"key": K, "value": text|number|boolean}: served from the
//                         next fetch on; 400 for anything else
//   The dashboard's endpoints answer in every mode but offline.
// Limits, for every endpoint: a body must come with its Content-Length (else 411) and be at most
// 1 MB (else 413, answered before any of the body is read); a body is read a line at a time, never
// held whole; a client silent for a second mid-request is dropped; an event line over 64 kB or
// nested over 16 deep counts as malformed. The intake keeps the newest kMaxKeptEvents accepted
// events, at most kMaxKeptBytes of them.
// Modes, for every endpoint: online; offline (connections refused); slow (every answer comes after
// slowSeconds, longer than the game's time-outs); throttled (remote config answers 429, the rest
// as online); failing (500 everywhere but the probe, which answers 503). A slow request is answered
// as online after its delay, or 503 at once when the emulator goes offline or stops meanwhile.
// Clients on a simulated clock (a request with a Simulated-Clock header, see
// engine/platform/WebSystem.h) wait for nothing: a slow answer comes at once with the delay it
// stands for in a Simulated-Delay header, and the throttle window is kept on the client's clock.
// Offline closes the listening socket and binds the same port again when leaving offline.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace services {

enum class EmulatorMode { Online, Offline, Slow, Throttled, Failing };

const char* emulatorModeName(EmulatorMode mode);
bool emulatorModeFromName(const std::string& name, EmulatorMode& out);

inline constexpr size_t kMaxKeptEvents = 10000;
inline constexpr size_t kMaxKeptBytes = 16u << 20;

struct AnalyticsTotals {
  int64_t accepted = 0;  // every event the intake accepted
  int64_t dropped = 0;   // the oldest of them, no longer kept
};

struct EmulatorOptions {
  // Remote-configuration values served at start (a JSON object of key → string|bool|number);
  // empty: none. A file that cannot be read or parsed is logged and serves no values.
  std::filesystem::path remoteConfigFile;
  uint16_t port = 0;  // 0: a free port
  float slowSeconds = 10;
  // Throttle length reported while throttled.
  float throttleSeconds = 60;
};

class ServicesEmulator {
 public:
  // Binds 127.0.0.1 and serves on its own thread; nullptr with the reason when it cannot.
  static std::unique_ptr<ServicesEmulator> start(const EmulatorOptions& options, std::string& error);
  virtual ~ServicesEmulator() = default;  // stops the server (waits for running handlers)

  virtual std::string baseUrl() const = 0;  // "http://127.0.0.1:PORT"
  virtual uint16_t port() const = 0;

  // Thread-safe; take effect for the next request.
  virtual void setMode(EmulatorMode mode) = 0;
  virtual EmulatorMode mode() const = 0;
  virtual void setRemoteValue(const std::string& key, const std::string& value) = 0;
  virtual std::map<std::string, std::string> remoteValues() const = 0;

  // What the intake accepted and still keeps, one JSON event per entry, in arrival order.
  virtual std::vector<std::string> analyticsReceived() const = 0;
  virtual AnalyticsTotals analyticsTotals() const = 0;
  // Requests that reached the server for this path (any method, any answer; none while offline).
  virtual int requestCount(const std::string& path) const = 0;
};

}  // namespace services
