/*
 * Splits the address with parseWebUrl and tests its parts in a fixed order, so the first test that
 * fails supplies the phrase returned and an empty string means that none did.
 */
#include "engine/platform/LoopbackUrl.h"

#include <arpa/inet.h>

#include "engine/platform/WebTransport.h"

namespace eng {
namespace {

bool loopbackIpv4(const std::string& host) {
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;  // dotted decimal only
  return (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

std::string loopbackUrlFault(std::string_view url) {
  if (url.find('\0') != std::string_view::npos) return "is not a URL";
  std::string error;
  const std::optional<WebUrl> parts = parseWebUrl(url, error);
  if (!parts) return "is not a valid URL (" + error + ")";
  if (parts->scheme != "http") return "is not an http:// URL";
  if (parts->userInfo) return "has user information before the host";
  if (parts->query || parts->fragment) return "has a query or a fragment (a base URL has neither)";
  if (!parts->host) return "has no host";
  if (parts->zone) return "names a network interface";
  const std::string& host = *parts->host;
  if (host == "localhost" || host == "[::1]" || loopbackIpv4(host)) return {};
  return "is not on this machine (the host must be 127.x.x.x, [::1] or localhost)";
}

}  // namespace eng
