/*
 * Runs HTTP exchanges on one libcurl multi handle, with a share handle that gives them a common
 * cookie store. start() builds a Transfer and adds its easy handle; poll() drives the transfers
 * while the callbacks fill each result, then hands over the results of those that ended and frees
 * their handles. cancel() and the destructor free the handles without reporting anything. An
 * exchange is found by id in transfers_, and from libcurl's side by the Transfer pointer stored in
 * its easy handle. parseWebUrl needs no exchange and only reads an address with libcurl's URL
 * parser.
 */
#include "engine/platform/backend/CurlWebTransport.h"

#include <cassert>
#include <cctype>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>

namespace eng {
namespace {

constexpr const char* kAllowedProtocols = "http,https";
constexpr long kMaxRedirects = 10;
// No exchange goes through a proxy from the environment: the game only talks to loopback services
// (all of 127.0.0.0/8 and ::1, not just the usual names), and those stay local.
constexpr const char* kNoProxy = "*";

// Called by both the transport's constructor and parseWebUrl, since either may be the first to use
// libcurl; call_once keeps the set-up to a single run.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    assert(rc == CURLE_OK && "libcurl could not be initialised");
    (void)rc;
  });
}

std::string lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for a negative char, which a byte
  // above 127 can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Blank text must leave here, as there is no first or last character to cut between. Otherwise "
  // a\r\n" has first and last both 1 and gives "a".
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

std::string errorText(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return "Request timeout";
    case CURLE_COULDNT_CONNECT:
      return "Cannot connect to destination host";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "Cannot resolve destination host";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "Unsupported URL";
    case CURLE_URL_MALFORMAT:
      return "Malformed URL";
    case CURLE_TOO_MANY_REDIRECTS:
      return "Redirect limit reached";
    default:
      return curl_easy_strerror(code);
  }
}

}  // namespace

// One exchange under way: its easy handle, the header list it sends and what has come back.
struct CurlWebTransport::Transfer {
  ExchangeId id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  WebExchangeResult result;

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    static_cast<Transfer*>(self)->result.body.append(data, size * count);
    // libcurl takes any count other than the one it passed in as a write error and ends the
    // transfer, so the full size is returned.
    return size * count;
  }
  // One header line at a time; a status line starts a new answer (after a redirect or a 100),
  // whose headers replace the previous ones.
  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto& r = static_cast<Transfer*>(self)->result;
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      r.statusLine = trim(line);
      r.headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      // The split is at the first colon, so a value may hold colons itself: "Host: a:80" gives
      // "host" and "a:80". The blank line that ends the headers has no colon and is skipped.
      const std::string name = lower(trim(line.substr(0, colon)));
      const std::string value = trim(line.substr(colon + 1));
      // try_emplace leaves a value that is already there alone, so a repeated name is appended:
      // "A: 1" then "a: 2" ends as "1, 2" under "a".
      auto [it, fresh] = r.headers.try_emplace(name, value);
      if (!fresh) it->second += ", " + value;
    }
    return size * count;
  }
};

CurlWebTransport::CurlWebTransport() {
  globalInit();
  multi_ = curl_multi_init();
  share_ = curl_share_init();
  assert(multi_ && share_ && "libcurl handles could not be made");
  // Only cookies are put in the share. No lock callbacks are set, so every handle attached to it
  // has to be used from one thread at a time.
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CurlWebTransport::~CurlWebTransport() {
  // The easy handles go first: each must leave the multi handle before that is cleaned up, and
  // libcurl refuses to free a share that is still in use.
  for (auto& [id, transfer] : transfers_) release(*transfer);
  transfers_.clear();
  curl_multi_cleanup(multi_);
  curl_share_cleanup(share_);
}

WebTransport::ExchangeId CurlWebTransport::start(const WebExchange& exchange) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = nextId_++;
  CURL* easy = curl_easy_init();
  assert(easy && "libcurl easy handle could not be made");
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, exchange.url.c_str());
  // The raw pointer stays valid when the unique_ptr moves into transfers_ below, because the
  // Transfer itself does not move. poll() reads it back to find the exchange, and the callbacks
  // get the same pointer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, kNoProxy);
  curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // the cookie engine, on the shared store
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  if (exchange.timeoutSeconds > 0) {
    // At least 1 ms, since libcurl reads 0 as no time-out: 0.0004 s rounds to 0 and becomes 1,
    // while 2.5 s becomes 2500.
    const long ms = std::max(1L, std::lround(exchange.timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
  }
  if (!exchange.userAgent.empty())
    curl_easy_setopt(easy, CURLOPT_USERAGENT, exchange.userAgent.c_str());  // copied by libcurl
  for (const auto& [name, value] : exchange.headers) {
    std::string line = name;
    line.append(": ").append(value);
    transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
  }
  if (exchange.method == WebExchange::Method::Post) {
    // The size has to be set before COPYPOSTFIELDS, which copies that many bytes at once. Without
    // it libcurl would measure the body up to its first NUL and cut binary data short.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, exchange.body.c_str());
    // No "Expect: 100-continue" pause before a larger body.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
  }
  // libcurl keeps the pointer and does not copy the list, so the Transfer holds it until
  // release().
  if (transfer->headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
  curl_multi_add_handle(multi_, easy);
  const ExchangeId id = transfer->id;
  transfers_.emplace(id, std::move(transfer));
  return id;
}

// Takes the easy handle out of the multi handle before freeing it, and frees the header list last
// because the easy handle refers to it. The Transfer stays in transfers_, so the caller has to
// erase it.
void CurlWebTransport::release(Transfer& transfer) {
  curl_multi_remove_handle(multi_, transfer.easy);
  curl_easy_cleanup(transfer.easy);
  transfer.easy = nullptr;
  curl_slist_free_all(transfer.headerList);
  transfer.headerList = nullptr;
}

void CurlWebTransport::cancel(ExchangeId id) {
  const auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  release(*it->second);
  transfers_.erase(it);
}

std::vector<WebTransport::Ended> CurlWebTransport::poll() {
  std::vector<Ended> ended;
  if (transfers_.empty()) return ended;
  int running = 0;
  curl_multi_perform(multi_, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
    assert(transfer && transfer->easy == msg->easy_handle && "a transfer ended that no exchange owns");
    const CURLcode code = msg->data.result;  // msg is gone once its handle is removed
    WebExchangeResult& result = transfer->result;
    // Read before release() frees the handle, and for failed exchanges too: the status is 0 when
    // no answer came, but a time-out in the middle of a body keeps the status already received.
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK) {
      result.error = errorText(code);
      result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    }
    // The id is copied and the result moved out because erase() destroys the Transfer that holds
    // them.
    const ExchangeId id = transfer->id;
    release(*transfer);
    ended.push_back({id, std::move(result)});
    transfers_.erase(id);
  }
  return ended;
}

void CurlWebTransport::wait(int maxMs) {
  if (transfers_.empty()) return;
  // This only waits for activity; the data is read and ended exchanges are collected at the next
  // poll().
  curl_multi_poll(multi_, nullptr, 0, maxMs, nullptr);
}

void CurlWebTransport::clearCookies() {
  // Cookies can only be cleared through an easy handle, so a temporary one is attached to the
  // share; "ALL" then empties the store used by every exchange.
  CURL* easy = curl_easy_init();
  assert(easy && "libcurl easy handle could not be made");
  curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
  curl_easy_cleanup(easy);
}

std::unique_ptr<WebTransport> makeWebTransport() { return std::make_unique<CurlWebTransport>(); }

// ---- URLs

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// The part, or nothing when the URL has none (or it cannot be read).
std::optional<std::string> urlPart(CURLU* u, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
  std::string out = text;
  // The text belongs to libcurl's allocator, so it is copied into out and given back with
  // curl_free.
  curl_free(text);
  return out;
}

}  // namespace

std::optional<WebUrl> parseWebUrl(std::string_view url, std::string& error) {
  // The parser below takes a C string and would stop at the NUL, judging only the part before it.
  if (url.find('\0') != std::string_view::npos) {
    error = "a NUL byte in the URL";
    return std::nullopt;
  }
  globalInit();
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u) {
    error = "no memory to read it";
    return std::nullopt;
  }
  // With flags 0 no scheme is guessed, so text without one is refused, as is a scheme libcurl does
  // not support. The temporary string adds the terminator that a string_view may lack.
  if (const CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0);
      rc != CURLUE_OK) {
    error = curl_url_strerror(rc);
    return std::nullopt;
  }
  WebUrl parts;
  parts.scheme = lower(urlPart(u.get(), CURLUPART_SCHEME).value_or(""));
  parts.userInfo = urlPart(u.get(), CURLUPART_USER) || urlPart(u.get(), CURLUPART_PASSWORD) ||
                   urlPart(u.get(), CURLUPART_OPTIONS);
  parts.host = urlPart(u.get(), CURLUPART_HOST);
  parts.zone = urlPart(u.get(), CURLUPART_ZONEID).has_value();
  parts.query = urlPart(u.get(), CURLUPART_QUERY).has_value();
  parts.fragment = urlPart(u.get(), CURLUPART_FRAGMENT).has_value();
  return parts;
}

}  // namespace eng
