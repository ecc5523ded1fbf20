#include "engine/platform/LoopbackUrl.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace eng {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// The part, or nothing when the URL has none (or it cannot be read).
bool urlPart(CURLU* u, CURLUPart part, std::string& out) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return false;
  out = text;
  curl_free(text);
  return true;
}

bool loopbackIpv4(const std::string& host) {
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;  // dotted decimal only
  return (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

std::string loopbackUrlFault(std::string_view url) {
  if (url.find('\0') != std::string_view::npos) return "is not a URL";
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u) return "could not be parsed";
  if (const CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0); rc != CURLUE_OK)
    return std::string("is not a valid URL (") + curl_url_strerror(rc) + ")";
  std::string part;
  if (!urlPart(u.get(), CURLUPART_SCHEME, part) || part != "http") return "is not an http:// URL";
  if (urlPart(u.get(), CURLUPART_USER, part) || urlPart(u.get(), CURLUPART_PASSWORD, part) ||
      urlPart(u.get(), CURLUPART_OPTIONS, part))
    return "has user information before the host";
  if (urlPart(u.get(), CURLUPART_QUERY, part) || urlPart(u.get(), CURLUPART_FRAGMENT, part))
    return "has a query or a fragment (a base URL has neither)";
  std::string host;
  if (!urlPart(u.get(), CURLUPART_HOST, host)) return "has no host";
  if (urlPart(u.get(), CURLUPART_ZONEID, part)) return "names a network interface";
  if (host == "localhost" || host == "[::1]" || loopbackIpv4(host)) return {};
  return "is not on this machine (the host must be 127.x.x.x, [::1] or localhost)";
}

}  // namespace eng
