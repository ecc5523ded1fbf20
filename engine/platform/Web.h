#pragma once
// Asynchronous web requests on the frame loop: a request starts at once and is advanced by the
// WebSystem at the start of every frame (main thread); callers poll isDone() from a per-frame hook
// or a sequence (co_await eng::WaitUntil{[r] { return r->isDone(); }}). Every request has a total
// time-out. Cookies received are kept in a process-wide cache that clearCookieCache() empties.
#include <map>
#include <memory>
#include <string>

#include "engine/core/System.h"

namespace eng {

struct WebResponse {
  enum class Result {
    InProgress,
    Success,          // an answer with a 2xx status
    ConnectionError,  // no answer: refused, unreachable, time-out (error says which)
    ProtocolError,    // an answer with a status outside 2xx
  };
  Result result = Result::InProgress;
  long status = 0;  // the HTTP status, 0 without an answer
  std::string body;
  std::string error;  // empty on success; else a short text ("Request timeout", "Cannot connect to
                      // destination host", "HTTP/1.1 500 Internal Server Error")
  std::map<std::string, std::string> headers;  // lower-case names
};

class WebRequest {
 public:
  virtual ~WebRequest() = default;
  bool isDone() const { return response_.result != WebResponse::Result::InProgress; }
  const WebResponse& response() const { return response_; }
  const std::string& url() const { return url_; }
  // Ends the request now; it completes as a ConnectionError "Request aborted".
  virtual void abort() = 0;

 protected:
  std::string url_;
  WebResponse response_;
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct Web {
  // Starts a GET; timeoutSeconds <= 0 means no time-out of our own.
  static std::shared_ptr<WebRequest> get(const std::string& url, float timeoutSeconds);
  static std::shared_ptr<WebRequest> post(const std::string& url, const std::string& body,
                                          const std::string& contentType, float timeoutSeconds);
  static void clearCookieCache();
  // The device's network reachability (from the host, or as set by option / driver script).
  static NetworkReachability reachability();
  static void setReachability(NetworkReachability value);
};

}  // namespace eng
