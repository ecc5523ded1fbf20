// The services address rule: only this machine, judged on the URL as the web client parses it.
#include <gmock/gmock.h>

#include "engine/platform/LoopbackUrl.h"

namespace {

using ::testing::HasSubstr;

TEST(LoopbackUrl, AcceptsOnlyAddressesOnThisMachine) {
  const char* accepted[] = {
      "http://127.0.0.1:8080",  "http://127.0.0.1",  "http://127.255.3.4:1/",
      "http://localhost:49152", "http://[::1]:8080",
      "HTTP://127.0.0.1:80",  // the scheme is case-blind
  };
  for (const char* url : accepted) EXPECT_EQ(eng::loopbackUrlFault(url), "") << url;

  struct Case {
    const char* url;
    const char* why;
  } refused[] = {
      {"http://127.0.0.1@192.0.2.1:80", "user information"},
      {"http://user:pw@127.0.0.1:80", "user information"},
      {"http://@127.0.0.1:80", "user information"},
      {"http://localhost.example.org", "not on this machine"},
      {"http://localhost.:80", "not on this machine"},
      {"http://127.0.0.1.example.org", "not on this machine"},
      {"http://128.0.0.1", "not on this machine"},
      {"http://0.0.0.0:80", "not on this machine"},
      {"http://192.0.2.1:80", "not on this machine"},
      {"http://[::ffff:192.0.2.1]:80", "not on this machine"},
      {"http://[::2]:80", "not on this machine"},
      {"http://[fe80::1%25eth0]:80", "names a network interface"},
      {"http://[::1%25lo]:80", "names a network interface"},
      {"http://127.0.0.1:99999", "not a valid URL"},
      {"http://127.0.0.1:80x", "not a valid URL"},
      {"http://127.0.0.1 :80", "not a valid URL"},
      {"127.0.0.1:80", "not a valid URL"},
      {"https://127.0.0.1:80", "not an http:// URL"},
      {"file:///etc/passwd", "not an http:// URL"},
      {"ftp://127.0.0.1", "not an http:// URL"},
      {"http://127.0.0.1:80/?x=1", "query or a fragment"},
      {"http://127.0.0.1:80#@192.0.2.1", "query or a fragment"},
      {"", "not a valid URL"},
  };
  for (const auto& c : refused) EXPECT_THAT(eng::loopbackUrlFault(c.url), HasSubstr(c.why)) << c.url;
  EXPECT_THAT(eng::loopbackUrlFault(std::string_view("http://127.0.0.1\0@192.0.2.1", 27)),
              HasSubstr("not a URL"));
}

}  // namespace
