#pragma once
// The web client of one run (behind the Web facade of Web.h) and the device's network
// reachability.
//
// Frame contract: beginFrame (main thread) advances every request in progress and completes
// those that are over; nothing else changes a request. A request the caller no longer holds still
// runs to its end (fire and forget).
// Timing. Simulated (the default; every fixed-step run): the exchange itself runs in wall time,
// but its outcome is handed to the game at a time of the runtime's unscaled clock — the request's
// start plus a simulated round trip (seeded, setSimulatedLatency) plus the delay the server
// announced in a "Simulated-Delay: SECONDS" header, or the start plus the time-out when that
// comes first ("Request timeout", whatever the wall clock did). A frame that reaches the due time
// of an answer that has not arrived yet waits for it (a loopback exchange: milliseconds); a
// request that times out before its round trip ends needs no answer. Outcomes due in the same
// frame complete in the order they fall due, ties in the order the requests started. Every request
// tells the server the simulation's calendar ("Simulated-Clock: UNIX-MS"), which also asks it to
// announce its delays rather than wait them out. Real time (the window without a script):
// requests complete at the frame after their transfer ended, in that order, time-outs on the wall
// clock, as on a device.
// URLs: only http:// and https:// (redirects included); anything else completes at once as a
// ConnectionError "Unsupported URL", so a URL taken from remote data cannot read local files.
// Restart contract: reset() aborts every request in progress ("Request aborted") and empties the
// cookie cache, as a fresh process would; the reachability override is the device's network and
// is kept.
// Reachability: the host's unless set (read at the start of a frame, again once a second of the
// runtime's clock has passed); it is only what the device reports — requests are not blocked by it.
// reachability() and setReachability() may be called from any thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/System.h"
#include "engine/platform/Web.h"

namespace eng {

// Headers of a simulated exchange (see the timing contract above).
inline constexpr const char* kSimulatedClockHeader = "Simulated-Clock";
inline constexpr const char* kSimulatedDelayHeader = "Simulated-Delay";

class WebSystem final : public System {
 public:
  // seed: the simulated round trips' draws (the run's seed; again from it after a restart).
  explicit WebSystem(uint64_t seed = 1);
  ~WebSystem() override;

  // timeoutSeconds <= 0: no total time-out of our own.
  std::shared_ptr<WebRequest> get(const std::string& url, float timeoutSeconds);
  std::shared_ptr<WebRequest> post(const std::string& url, const std::string& body,
                                   const std::string& contentType, float timeoutSeconds);
  // Forgets every cookie received so far; requests started afterwards send none of them.
  void clearCookieCache();
  // Requests started and not yet completed.
  int activeCount() const;
  // Simulated or real-time timing (see above); changed only while no request is in progress.
  void setSimulatedTiming(bool simulated);
  bool simulatedTiming() const;
  // The simulated round trip of each request, uniform in [min, max] seconds (default 0.02-0.08).
  void setSimulatedLatency(double minSeconds, double maxSeconds);

  NetworkReachability reachability() const;
  void setReachability(NetworkReachability value);
  // Back to the host's reachability.
  void clearReachabilityOverride();
  // NotReachable when no network interface but loopback is up, else ReachableViaLocalAreaNetwork
  // (a host never reports carrier data). Read at most once a second.
  static NetworkReachability hostReachability();

  // Blocks up to maxMs until a transfer under way has network activity or its time-out is due;
  // returns at once when none is under way (answers held for their due time need no waiting).
  // The frame loop never calls it: it is for tests and tools that wait between frames for a
  // local server.
  void waitForActivity(int maxMs);

  void beginFrame() override;
  void reset() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
