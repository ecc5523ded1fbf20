// The services emulator under slow clients: the latency of one probe (a new connection, GET
// /probe, the answer) while range(0) clients hang on mid-request. Each slow client sends half a
// request line and then one more byte every 300 ms, so it holds its connection as long as the
// server lets it; a client the server drops connects again at once.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/emulator/ServicesEmulator.h"

namespace {

// A connection to the emulator that has sent `text`; -1 when it could not.
int openWith(uint16_t port, const std::string& text) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int openSlow(uint16_t port) { return openWith(port, "GET /probe HTTP/1.1\r\nHost: 127."); }

// One probe on a new connection; true for a 200.
bool probe(uint16_t port) {
  const int fd = openWith(port, "GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  if (fd < 0) return false;
  timeval timeout{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string answer;
  char buffer[1024];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
    answer.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return answer.rfind("HTTP/1.1 200", 0) == 0;
}

// Keeps `count` slow clients connected until destroyed.
class SlowClients {
 public:
  SlowClients(uint16_t port, int count) : port_(port), fds_(static_cast<size_t>(count), -1) {
    for (int& fd : fds_) fd = openSlow(port_);
    thread_ = std::thread([this] {
      while (!stop_.load()) {
        for (int& fd : fds_) {
          if (fd < 0 || ::send(fd, "0", 1, MSG_NOSIGNAL) <= 0) {
            if (fd >= 0) ::close(fd);
            fd = openSlow(port_);
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every one is in a worker
  }
  ~SlowClients() {
    stop_.store(true);
    thread_.join();
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }

 private:
  uint16_t port_;
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_ProbeWhileSlowClientsHangOn(benchmark::State& state) {
  std::string error;
  auto emulator = services::ServicesEmulator::start({}, error);
  if (!emulator) {
    state.SkipWithError(error.c_str());
    return;
  }
  SlowClients slow(emulator->port(), static_cast<int>(state.range(0)));
  double worstMs = 0;
  int failed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!probe(emulator->port())) ++failed;
    worstMs = std::max(
        worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["slow_clients"] = static_cast<double>(state.range(0));
  state.counters["worst_ms"] = worstMs;
  state.counters["failed"] = failed;
}
BENCHMARK(BM_ProbeWhileSlowClientsHangOn)
    ->Arg(0)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);

}  // namespace
