#pragma once
// The web client of one run (behind the Web facade of Web.h) and the device's network
// reachability.
//
// Frame contract: beginFrame (main thread) advances every request in progress without waiting
// and completes, in the order the transfers ended, those that are over; nothing else changes a
// request. A request the caller no longer holds still runs to its end (fire and forget). Time-outs
// are in real (wall-clock) time, as on a device.
// URLs: only http:// and https:// (redirects included); anything else completes at once as a
// ConnectionError "Unsupported URL", so a URL taken from remote data cannot read local files.
// Restart contract: reset() aborts every request in progress ("Request aborted") and empties the
// cookie cache, as a fresh process would; the reachability override is the device's network and
// is kept.
// Reachability: the host's unless set; it is only what the device reports — requests are not
// blocked by it. reachability() and setReachability() may be called from any thread.
#include <memory>
#include <string>

#include "engine/core/System.h"
#include "engine/platform/Web.h"

namespace eng {

class WebSystem final : public System {
 public:
  WebSystem();
  ~WebSystem() override;

  // timeoutSeconds <= 0: no total time-out of our own.
  std::shared_ptr<WebRequest> get(const std::string& url, float timeoutSeconds);
  std::shared_ptr<WebRequest> post(const std::string& url, const std::string& body,
                                   const std::string& contentType, float timeoutSeconds);
  // Forgets every cookie received so far; requests started afterwards send none of them.
  void clearCookieCache();
  // Requests started and not yet completed.
  int activeCount() const;

  NetworkReachability reachability() const;
  void setReachability(NetworkReachability value);
  // Back to the host's reachability.
  void clearReachabilityOverride();
  // NotReachable when no network interface but loopback is up, else ReachableViaLocalAreaNetwork
  // (a host never reports carrier data). Read at most once a second.
  static NetworkReachability hostReachability();

  // Blocks up to maxMs until a request in progress has network activity or its time-out is due;
  // returns at once when none is in progress. The frame loop never calls it: it is for tests and
  // tools that wait between frames for a local server.
  void waitForActivity(int maxMs);

  void beginFrame() override;
  void reset() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
