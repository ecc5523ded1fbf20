#include "engine/platform/WebSystem.h"

#include <curl/curl.h>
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

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

namespace eng {
namespace {

constexpr const char* kAborted = "Request aborted";
constexpr const char* kUnsupported = "Unsupported URL";
constexpr const char* kAllowedProtocols = "http,https";
constexpr long kMaxRedirects = 10;
// No request goes through a proxy from the environment: the game only talks to loopback services
// (all of 127.0.0.0/8 and ::1, not just the usual names), and those stay local.
constexpr const char* kNoProxy = "*";
constexpr const char* kTimeout = "Request timeout";
// How often a frame waiting for a due answer looks at the transfers again.
constexpr int kDueWaitSliceMs = 50;

double runtimeNow() { return Runtime::exists() ? Runtime::current().clock().realtime : 0; }

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    assert(rc == CURLE_OK && "libcurl could not be initialised");
    (void)rc;
  });
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

bool supportedScheme(const std::string& url) {
  const std::string head = lower(url.substr(0, 8));
  return head.starts_with("http://") || head.starts_with("https://");
}

std::string errorText(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return kTimeout;
    case CURLE_COULDNT_CONNECT:
      return "Cannot connect to destination host";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "Cannot resolve destination host";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return kUnsupported;
    case CURLE_URL_MALFORMAT:
      return "Malformed URL";
    case CURLE_TOO_MANY_REDIRECTS:
      return "Redirect limit reached";
    default:
      return curl_easy_strerror(code);
  }
}

// One transfer. It holds its easy handle while in progress and releases it when it completes.
class CurlRequest final : public WebRequest {
 public:
  CurlRequest(WebSystem::Impl* owner, std::string url) : owner_(owner) { url_ = std::move(url); }
  ~CurlRequest() override { assert(!easy_ && "a request in progress outlived its WebSystem"); }

  void abort() override;

  void complete(WebResponse::Result result, std::string error) {
    owner_ = nullptr;  // final: a later abort() does nothing
    response_.result = result;
    response_.error = std::move(error);
  }
  void setStatus(long status) { response_.status = status; }
  // What came back is not handed over (the request timed out before it was due).
  void dropAnswer() {
    response_.status = 0;
    response_.body.clear();
    response_.headers.clear();
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    static_cast<CurlRequest*>(self)->response_.body.append(data, size * count);
    return size * count;
  }
  // One header line at a time; a status line starts a new answer (after a redirect or a 100),
  // whose headers replace the previous ones.
  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto& r = *static_cast<CurlRequest*>(self);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      r.statusLine_ = trim(line);
      r.response_.headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      const std::string name = lower(trim(line.substr(0, colon)));
      const std::string value = trim(line.substr(colon + 1));
      auto [it, fresh] = r.response_.headers.try_emplace(name, value);
      if (!fresh) it->second += ", " + value;
    }
    return size * count;
  }

  WebSystem::Impl* owner_;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  std::string statusLine_;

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
  CURLM* multi = nullptr;
  CURLSH* share = nullptr;
  // In the order started; held here until they complete, so a request the caller dropped (a
  // fire-and-forget post) still runs to its end.
  std::vector<std::shared_ptr<CurlRequest>> active;
  std::atomic<int> reachabilityOverride{-1};  // -1: the host's
  std::atomic<int> hostReachability{-1};      // as last read at a frame; -1: not read yet
  double hostReadAt = 0;
  bool simulated = true;
  double minLatency = 0.02, maxLatency = 0.08;
  uint64_t seed = 1;
  RandomSource random{1};
  uint64_t nextSeq = 0;

  Impl() {
    globalInit();
    multi = curl_multi_init();
    share = curl_share_init();
    assert(multi && share && "libcurl handles could not be made");
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }

  ~Impl() {
    abortAll();
    curl_multi_cleanup(multi);
    curl_share_cleanup(share);
  }

  std::shared_ptr<WebRequest> start(const std::string& url, const std::string* body,
                                    const std::string& contentType, float timeoutSeconds) {
    auto request = std::make_shared<CurlRequest>(this, url);
    if (!supportedScheme(url)) {
      request->owner_ = nullptr;
      request->complete(WebResponse::Result::ConnectionError, kUnsupported);
      return request;
    }
    CURL* easy = curl_easy_init();
    assert(easy && "libcurl easy handle could not be made");
    request->easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, kNoProxy);
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // the cookie engine, on the shared store
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlRequest::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlRequest::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
    request->seq = nextSeq++;
    request->timeout = timeoutSeconds;
    if (simulated) {
      request->startedAt = runtimeNow();
      request->latency = random.range(static_cast<float>(minLatency), static_cast<float>(maxLatency));
      // The calendar of the simulation, for a server that keeps time (a throttle window).
      const auto calendarMs = static_cast<long long>(
          std::llround((Runtime::exists() ? Runtime::current().clock().calendarNow() : 0) * 1000.0));
      request->headerList_ =
          curl_slist_append(request->headerList_,
                            (std::string(kSimulatedClockHeader) + ": " + std::to_string(calendarMs)).c_str());
    }
    if (timeoutSeconds > 0) {
      const long ms = std::max(1L, std::lround(static_cast<double>(timeoutSeconds) * 1000.0));
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
    }
    if (Runtime::exists())
      if (auto* platform = Runtime::current().findSystem<PlatformSystem>()) {
        const std::string agent = platform->productName + "/" + platform->version;
        curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());  // copied by libcurl
      }
    if (body) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body->c_str());
      if (!contentType.empty())
        request->headerList_ =
            curl_slist_append(request->headerList_, ("Content-Type: " + contentType).c_str());
      // No "Expect: 100-continue" pause before a larger body.
      request->headerList_ = curl_slist_append(request->headerList_, "Expect:");
    }
    if (request->headerList_) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headerList_);
    curl_multi_add_handle(multi, easy);
    active.push_back(request);
    return request;
  }

  // Detaches the request from libcurl; it stays in `active` until the caller erases it.
  static void release(CurlRequest& request, CURLM* multi) {
    curl_multi_remove_handle(multi, request.easy_);
    curl_easy_cleanup(request.easy_);
    request.easy_ = nullptr;
    curl_slist_free_all(request.headerList_);
    request.headerList_ = nullptr;
  }

  void abort(CurlRequest& request) {
    if (request.isDone()) return;
    if (request.easy_) release(request, multi);
    request.complete(WebResponse::Result::ConnectionError, kAborted);
    std::erase_if(active, [&](const auto& r) { return r.get() == &request; });
  }

  void abortAll() {
    auto requests = std::move(active);
    active.clear();
    for (auto& r : requests) {
      if (r->easy_) release(*r, multi);
      r->complete(WebResponse::Result::ConnectionError, kAborted);
    }
  }

  // A transfer ended. In real time the request completes now; in simulated time its outcome is
  // kept and handed over at its due time: the round trip plus the delay the server announced,
  // or the time-out when that comes first.
  void finish(CURL* easy, CURLcode code) {
    CurlRequest* request = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
    assert(request && request->easy_ == easy && "a transfer ended that no request owns");
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    request->setStatus(status);
    release(*request, multi);
    WebResponse::Result result;
    std::string error;
    if (code != CURLE_OK) {
      result = WebResponse::Result::ConnectionError;
      error = errorText(code);
    } else if (status >= 200 && status < 300) {
      result = WebResponse::Result::Success;
    } else {
      result = WebResponse::Result::ProtocolError;
      error = request->statusLine_.empty() ? "HTTP status " + std::to_string(status) : request->statusLine_;
    }
    if (!simulated) {
      request->complete(result, std::move(error));
      std::erase_if(active, [&](const auto& r) { return r.get() == request; });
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
    if (code == CURLE_OPERATION_TIMEDOUT ||
        (request->timeout > 0 && request->dueAt > request->startedAt + request->timeout))
      timeOut(*request);
  }

  // The outcome of a request that was not answered within its time-out (simulated time).
  static void timeOut(CurlRequest& request) {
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
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
      if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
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
          release(*r, multi);
          timeOut(*r);
        } else {
          waiting = true;
        }
      }
      if (!waiting) break;
      curl_multi_poll(multi, nullptr, 0, kDueWaitSliceMs, nullptr);
      perform();
    }
    // Due outcomes, in the order they fall due (ties in the order the requests started).
    std::vector<std::shared_ptr<CurlRequest>> due;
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

  void clearCookies() {
    CURL* easy = curl_easy_init();
    assert(easy && "libcurl easy handle could not be made");
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    curl_easy_cleanup(easy);
  }
};

namespace {
void CurlRequest::abort() {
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
  curl_multi_poll(impl_->multi, nullptr, 0, maxMs, nullptr);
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
