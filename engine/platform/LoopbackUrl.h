#pragma once
// The rule for addresses the user may point the game's services at (--services URL): they must
// stay on this machine. The URL is read with the web transport's own parser (parseWebUrl), so
// what is checked is what a request will reach.
#include <string>
#include <string_view>

namespace eng {

// Empty when url is an http URL without user information, query or fragment whose host is an
// IPv4 address in 127.0.0.0/8, [::1] or exactly localhost (any port); otherwise one phrase
// saying why not ("has user information before the host", ...), to follow the URL in a message.
std::string loopbackUrlFault(std::string_view url);

}  // namespace eng
