#pragma once
// The wire under the web client (WebSystem): HTTP exchanges that run on the wall clock and know
// nothing of frames, simulated time or the game's result kinds. The platform's transport is made
// by makeWebTransport() (engine/platform/backend); WebSystem is its only user.
//
// Threading: a transport is used from one thread at a time (the frame loop's). Exchanges make
// progress only inside poll() and wait(), on the calling thread; no callback of the transport
// runs on another thread, and no call but wait() blocks.
// Cookies: one store for every exchange of a transport; an answer's cookies are sent with the
// exchanges started after it, until clearCookies().
// Redirects: followed (up to 10), over http:// and https:// only; a redirect elsewhere ends the
// exchange with the error "Unsupported URL". No exchange goes through a proxy.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

struct WebExchange {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;  // http:// or https://
  // Sent as given, in this order.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;           // Post only: sent as is, without waiting for a "100 Continue"
  std::string userAgent;      // empty: none
  double timeoutSeconds = 0;  // the whole exchange, on the wall clock; <= 0: none
};

struct WebExchangeResult {
  // The last answer's (after redirects); 0 and empty when no answer came.
  long status = 0;
  std::string statusLine;                      // "HTTP/1.1 404 Not Found"
  std::map<std::string, std::string> headers;  // lower-case names; repeated ones joined with ", "
  std::string body;
  // Empty when an answer came in whole (whatever its status); else what went wrong ("Request
  // timeout", "Cannot connect to destination host", "Unsupported URL", ...), and what part of an
  // answer had come is kept above.
  std::string error;
  bool timedOut = false;  // error is the time-out
};

class WebTransport {
 public:
  using ExchangeId = uint64_t;  // never 0
  struct Ended {
    ExchangeId id;
    WebExchangeResult result;
  };

  virtual ~WebTransport() = default;

  // Starts an exchange; it runs during the calls to poll() and wait() that follow.
  virtual ExchangeId start(const WebExchange& exchange) = 0;
  // Ends an exchange under way; its result is never reported. An id that is not under way: nothing.
  virtual void cancel(ExchangeId id) = 0;
  // Advances every exchange without blocking; the ones that ended since the last call, in the order
  // they ended. An ended exchange is no longer under way.
  virtual std::vector<Ended> poll() = 0;
  // Blocks up to maxMs until an exchange under way has network activity or its time-out is due;
  // returns at once when none is under way.
  virtual void wait(int maxMs) = 0;
  virtual void clearCookies() = 0;
};

// The platform's transport.
std::unique_ptr<WebTransport> makeWebTransport();

// An absolute URL as the platform's transport reads it, so what is judged of it is what an
// exchange with it would reach.
struct WebUrl {
  std::string scheme;               // lower case
  bool userInfo = false;            // a user, password or login options before the host (even empty ones)
  std::optional<std::string> host;  // an IPv6 address in brackets, without its zone
  bool zone = false;                // an IPv6 zone (a network interface) after the address
  bool query = false;
  bool fragment = false;
};

// nullopt, with the transport's reason in error, when url is not one it would accept.
std::optional<WebUrl> parseWebUrl(std::string_view url, std::string& error);

}  // namespace eng
