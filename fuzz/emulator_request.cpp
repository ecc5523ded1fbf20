// The services emulator's request handling, over a real loopback connection to one emulator of
// the process. An even first byte sends the rest as raw bytes (a whole request of any shape); an
// odd one posts the rest as an analytics batch. The client waits up to 20 ms for an answer to
// begin (a request cut short gets none) and 2 ms for each further part, and closes, which ends
// the server's wait for the rest of it; the emulator must keep answering the probe.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "services/emulator/ServicesEmulator.h"

namespace {

services::ServicesEmulator& emulator() {
  static std::unique_ptr<services::ServicesEmulator> e = [] {
    std::string error;
    auto started = services::ServicesEmulator::start({}, error);
    if (!started) fuzz::fail("the emulator does not start: " + error);
    return started;
  }();
  return *e;
}

// Sends request and reads the answer: until the server closes when closesAfter, else until it
// pauses (a kept-alive connection).
std::string exchange(uint16_t port, const std::string& request, long waitMicros, bool closesAfter) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    fuzz::fail("the emulator refuses connections");
  }
  for (size_t done = 0; done < request.size();) {
    const ssize_t n = ::send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server closed early (a refused body)
    done += static_cast<size_t>(n);
  }
  auto waitFor = [fd](long micros) {
    timeval timeout{micros / 1000000, micros % 1000000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  };
  waitFor(waitMicros);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    answer.append(buffer, static_cast<size_t>(n));
    if (!closesAfter) waitFor(2000);
  }
  ::close(fd);
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  if (size == 0) return 0;
  const uint16_t port = emulator().port();
  const std::string rest(fuzz::text(data + 1, size - 1));
  if (data[0] % 2 == 0) {
    exchange(port, rest, 20000, false);
  } else {
    exchange(port,
             "POST /analytics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(rest.size()) +
                 "\r\nConnection: close\r\n\r\n" + rest,
             20000, false);
  }
  const std::string probe =
      exchange(port, "GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 10000000, true);
  if (probe.rfind("HTTP/1.1 200", 0) != 0) fuzz::fail("the probe no longer answers: " + probe.substr(0, 200));
  return 0;
}
