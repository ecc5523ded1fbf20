#include "engine/platform/WebSystem.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebTransport.h"

namespace eng {
namespace {

constexpr const char* kAborted = "Request aborted";
constexpr const char* kUnsupported = "Unsupported URL";
constexpr const char* kTimeout = "Request timeout";
// How often a frame waiting for a due answer looks at the transfers again.
constexpr int kDueWaitSliceMs = 50;

double runtimeNow() { return Runtime::exists() ? Runtime::current().clock().realtime : 0; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool supportedScheme(const std::string& url) {
  const std::string head = lower(url.substr(0, 8));
  return head.starts_with("http://") || head.starts_with("https://");
}

// One request. It holds its exchange with the transport while that is under way.
class TransportRequest final : public WebRequest {
 public:
  TransportRequest(WebSystem::Impl* owner, std::string url) : owner_(owner) { url_ = std::move(url); }
  ~TransportRequest() override { assert(!exchange_ && "a request in progress outlived its WebSystem"); }

  void abort() override;

  void complete(WebResponse::Result result, std::string error) {
    owner_ = nullptr;  // final: a later abort() does nothing
    response_.result = result;
    response_.error = std::move(error);
  }
  // What came back (the result's status, headers and body).
  void setAnswer(WebExchangeResult& result) {
    response_.status = result.status;
    response_.headers = std::move(result.headers);
    response_.body = std::move(result.body);
  }
  // What came back is not handed over (the request timed out before it was due).
  void dropAnswer() {
    response_.status = 0;
    response_.body.clear();
    response_.headers.clear();
  }

  WebSystem::Impl* owner_;
  WebTransport::ExchangeId exchange_ = 0;  // 0: none under way

  // Simulated timing (times on the runtime's unscaled clock).
  uint64_t seq = 0;  // start order
  double startedAt = 0;
  double latency = 0;          // the simulated network's round trip for this request
  double timeout = 0;          // <= 0: none
  bool transferEnded = false;  // the real exchange is over; the outcome waits for dueAt
  double dueAt = 0;            // when the outcome is handed over (once the transfer ended)
  WebResponse::Result outcome = WebResponse::Result::InProgress;
  std::string outcomeError;

  // The earliest time the outcome can be due: after the round trip, or at the time-out.
  double earliestDue() const { return startedAt + (timeout > 0 ? std::min(latency, timeout) : latency); }
  bool timesOutFirst() const { return timeout > 0 && timeout <= latency; }
};

}  // namespace

struct WebSystem::Impl {
  std::unique_ptr<WebTransport> transport = makeWebTransport();
  // In the order started; held here until they complete, so a request the caller dropped (a
  // fire-and-forget post) still runs to its end.
  std::vector<std::shared_ptr<TransportRequest>> active;
  std::atomic<int> reachabilityOverride{-1};  // -1: the host's
  std::atomic<int> hostReachability{-1};      // as last read at a frame; -1: not read yet
  double hostReadAt = 0;
  bool simulated = true;
  double minLatency = 0.02, maxLatency = 0.08;
  uint64_t seed = 1;
  RandomSource random{1};
  uint64_t nextSeq = 0;

  ~Impl() { abortAll(); }

  std::shared_ptr<WebRequest> start(const std::string& url, const std::string* body,
                                    const std::string& contentType, float timeoutSeconds) {
    auto request = std::make_shared<TransportRequest>(this, url);
    if (!supportedScheme(url)) {
      request->complete(WebResponse::Result::ConnectionError, kUnsupported);
      return request;
    }
    WebExchange exchange;
    exchange.url = url;
    request->seq = nextSeq++;
    request->timeout = timeoutSeconds;
    if (simulated) {
      request->startedAt = runtimeNow();
      request->latency = random.range(static_cast<float>(minLatency), static_cast<float>(maxLatency));
      // The calendar of the simulation, for a server that keeps time (a throttle window).
      const auto calendarMs = static_cast<long long>(
          std::llround((Runtime::exists() ? Runtime::current().clock().calendarNow() : 0) * 1000.0));
      exchange.headers.emplace_back(kSimulatedClockHeader, std::to_string(calendarMs));
    }
    exchange.timeoutSeconds = timeoutSeconds;
    if (Runtime::exists())
      if (auto* platform = Runtime::current().findSystem<PlatformSystem>())
        exchange.userAgent = platform->productName + "/" + platform->version;
    if (body) {
      exchange.method = WebExchange::Method::Post;
      exchange.body = *body;
      if (!contentType.empty()) exchange.headers.emplace_back("Content-Type", contentType);
    }
    request->exchange_ = transport->start(exchange);
    active.push_back(request);
    return request;
  }

  // Ends the request's exchange; the request stays in `active` until the caller erases it.
  void release(TransportRequest& request) {
    transport->cancel(request.exchange_);
    request.exchange_ = 0;
  }

  void abort(TransportRequest& request) {
    if (request.isDone()) return;
    if (request.exchange_) release(request);
    request.complete(WebResponse::Result::ConnectionError, kAborted);
    std::erase_if(active, [&](const auto& r) { return r.get() == &request; });
  }

  void abortAll() {
    auto requests = std::move(active);
    active.clear();
    for (auto& r : requests) {
      if (r->exchange_) release(*r);
      r->complete(WebResponse::Result::ConnectionError, kAborted);
    }
  }

  // An exchange ended. In real time the request completes now; in simulated time its outcome is
  // kept and handed over at its due time: the round trip plus the delay the server announced,
  // or the time-out when that comes first.
  void finish(WebTransport::Ended& ended) {
    const auto found =
        std::find_if(active.begin(), active.end(), [&](const auto& r) { return r->exchange_ == ended.id; });
    assert(found != active.end() && "an exchange ended that no request owns");
    const std::shared_ptr<TransportRequest> request = *found;
    request->exchange_ = 0;
    WebExchangeResult& answer = ended.result;
    const long status = answer.status;
    WebResponse::Result result;
    std::string error;
    if (!answer.error.empty()) {
      result = WebResponse::Result::ConnectionError;
      error = answer.error;
    } else if (status >= 200 && status < 300) {
      result = WebResponse::Result::Success;
    } else {
      result = WebResponse::Result::ProtocolError;
      error = answer.statusLine.empty() ? "HTTP status " + std::to_string(status) : answer.statusLine;
    }
    const bool timedOut = answer.timedOut;
    request->setAnswer(answer);
    if (!simulated) {
      request->complete(result, std::move(error));
      active.erase(found);
      return;
    }
    double delay = 0;
    if (const auto it = request->response().headers.find(lowerSimulatedDelay());
        it != request->response().headers.end())
      delay = std::max(0.0, std::strtod(it->second.c_str(), nullptr));
    request->transferEnded = true;
    request->dueAt = request->startedAt + request->latency + delay;
    request->outcome = result;
    request->outcomeError = std::move(error);
    if (timedOut || (request->timeout > 0 && request->dueAt > request->startedAt + request->timeout))
      timeOut(*request);
  }

  // The outcome of a request that was not answered within its time-out (simulated time).
  static void timeOut(TransportRequest& request) {
    request.transferEnded = true;
    request.dueAt = request.startedAt + request.timeout;
    request.outcome = WebResponse::Result::ConnectionError;
    request.outcomeError = kTimeout;
    request.dropAnswer();
  }

  static const std::string& lowerSimulatedDelay() {
    static const std::string name = lower(kSimulatedDelayHeader);
    return name;
  }

  void perform() {
    for (auto& ended : transport->poll()) finish(ended);
  }

  void advance() {
    if (active.empty()) return;
    perform();
    if (!simulated) return;
    const double now = runtimeNow();
    // A request whose outcome may be due by now and whose exchange is still under way: one that
    // times out first needs no answer; for any other the frame waits for the (loopback) answer.
    for (;;) {
      bool waiting = false;
      for (auto& r : active) {
        if (r->transferEnded || r->earliestDue() > now) continue;
        if (r->timesOutFirst()) {
          release(*r);
          timeOut(*r);
        } else {
          waiting = true;
        }
      }
      if (!waiting) break;
      transport->wait(kDueWaitSliceMs);
      perform();
    }
    // Due outcomes, in the order they fall due (ties in the order the requests started).
    std::vector<std::shared_ptr<TransportRequest>> due;
    for (auto& r : active)
      if (r->transferEnded && r->dueAt <= now) due.push_back(r);
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
      return a->dueAt != b->dueAt ? a->dueAt < b->dueAt : a->seq < b->seq;
    });
    std::erase_if(active, [&](const auto& r) { return r->transferEnded && r->dueAt <= now; });
    for (auto& r : due) r->complete(r->outcome, std::move(r->outcomeError));
  }

  bool transfersUnderWay() const {
    return std::any_of(active.begin(), active.end(), [](const auto& r) { return !r->transferEnded; });
  }

  // The host's reachability, read again at a frame once a second of the runtime's clock has passed.
  void refreshHostReachability() {
    const double now = runtimeNow();
    if (hostReachability.load() >= 0 && now >= hostReadAt && now - hostReadAt < 1.0) return;
    hostReachability.store(static_cast<int>(WebSystem::hostReachability()));
    hostReadAt = now;
  }

  void clearCookies() { transport->clearCookies(); }
};

namespace {
void TransportRequest::abort() {
  if (owner_) owner_->abort(*this);
}
}  // namespace

WebSystem::WebSystem(uint64_t seed) : impl_(std::make_unique<Impl>()) {
  impl_->seed = seed;
  impl_->random.seed(seed);
}
WebSystem::~WebSystem() = default;

std::shared_ptr<WebRequest> WebSystem::get(const std::string& url, float timeoutSeconds) {
  return impl_->start(url, nullptr, {}, timeoutSeconds);
}

std::shared_ptr<WebRequest> WebSystem::post(const std::string& url, const std::string& body,
                                            const std::string& contentType, float timeoutSeconds) {
  return impl_->start(url, &body, contentType, timeoutSeconds);
}

void WebSystem::clearCookieCache() { impl_->clearCookies(); }
int WebSystem::activeCount() const { return static_cast<int>(impl_->active.size()); }

NetworkReachability WebSystem::reachability() const {
  const int value = impl_->reachabilityOverride.load();
  if (value >= 0) return static_cast<NetworkReachability>(value);
  const int host = impl_->hostReachability.load();
  return host < 0 ? hostReachability() : static_cast<NetworkReachability>(host);
}

void WebSystem::setSimulatedTiming(bool simulated) {
  assert(impl_->active.empty() && "the timing of web requests changes only while none is in progress");
  impl_->simulated = simulated;
}

bool WebSystem::simulatedTiming() const { return impl_->simulated; }

void WebSystem::setSimulatedLatency(double minSeconds, double maxSeconds) {
  impl_->minLatency = std::max(0.0, std::min(minSeconds, maxSeconds));
  impl_->maxLatency = std::max(0.0, std::max(minSeconds, maxSeconds));
}

void WebSystem::setReachability(NetworkReachability value) {
  impl_->reachabilityOverride.store(static_cast<int>(value));
}

void WebSystem::clearReachabilityOverride() { impl_->reachabilityOverride.store(-1); }

NetworkReachability WebSystem::hostReachability() {
  using Clock = std::chrono::steady_clock;
  static std::mutex mutex;
  static Clock::time_point readAt;
  static bool known = false;
  static NetworkReachability cached = NetworkReachability::NotReachable;
  std::lock_guard lock(mutex);
  const auto now = Clock::now();
  if (known && now - readAt < std::chrono::seconds(1)) return cached;
  NetworkReachability value = NetworkReachability::NotReachable;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
          !(a->ifa_flags & IFF_RUNNING))
        continue;
      if (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) {
        value = NetworkReachability::ReachableViaLocalAreaNetwork;
        break;
      }
    }
    ::freeifaddrs(list);
  }
  cached = value;
  readAt = now;
  known = true;
  return cached;
}

void WebSystem::waitForActivity(int maxMs) {
  if (!impl_->transfersUnderWay()) return;
  impl_->transport->wait(maxMs);
}

void WebSystem::beginFrame() {
  impl_->refreshHostReachability();
  impl_->advance();
}

void WebSystem::reset() {
  impl_->abortAll();
  impl_->clearCookies();
  impl_->random.seed(impl_->seed);
  impl_->hostReachability.store(-1);
}

namespace {
WebSystem& web() { return Runtime::current().system<WebSystem>(); }
}  // namespace

std::shared_ptr<WebRequest> Web::get(const std::string& url, float timeoutSeconds) {
  return web().get(url, timeoutSeconds);
}
std::shared_ptr<WebRequest> Web::post(const std::string& url, const std::string& body,
                                      const std::string& contentType, float timeoutSeconds) {
  return web().post(url, body, contentType, timeoutSeconds);
}
void Web::clearCookieCache() { web().clearCookieCache(); }
NetworkReachability Web::reachability() { return web().reachability(); }
void Web::setReachability(NetworkReachability value) { web().setReachability(value); }

}  // namespace eng
