// gearbolt-services: the services emulator on its own, for a game started with --services URL.
// Prints its base URL on the first line of stdout and the dashboard's address on the second, then
// serves until SIGINT or SIGTERM.
#include <signal.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/platform/DataFiles.h"
#include "services/emulator/ServicesEmulator.h"

namespace {

constexpr const char* kUsage =
    "usage: gearbolt-services [options]\n"
    "  --port N               the loopback port (default, or 0: a free one)\n"
    "  --remote-config FILE   remote-configuration values to serve\n"
    "                         (default: content/config/remote_config.json)\n"
    "  --mode MODE            online|offline|slow|throttled|failing (default: online)\n"
    "  --slow-seconds S       the delay of every answer while slow (default: 10)\n"
    "  --throttle-seconds S   the throttle length reported while throttled (default: 60)\n"
    "  --help\n";

bool parseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The shipped values, from the installed data files or the source tree (engine/platform/DataFiles.h).
std::filesystem::path defaultRemoteConfig() { return eng::contentFile("config/remote_config.json"); }

}  // namespace

int main(int argc, char** argv) {
  services::EmulatorOptions options;
  options.remoteConfigFile = defaultRemoteConfig();
  services::EmulatorMode mode = services::EmulatorMode::Online;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (i + 1 >= argc) {
      std::cerr << "gearbolt-services: " << arg << (arg.rfind("--", 0) == 0 ? " needs a value\n" : ": unknown option\n")
                << kUsage;
      return 2;
    }
    const std::string value = argv[++i];
    double number = 0;
    bool ok = false;
    if (arg == "--port") {
      ok = parseNumber(value, number) && number >= 0 && number <= 65535 && number == static_cast<int>(number);
      options.port = static_cast<uint16_t>(ok ? number : 0);
    } else if (arg == "--remote-config") {
      options.remoteConfigFile = value;
      ok = true;
    } else if (arg == "--mode") {
      ok = services::emulatorModeFromName(value, mode);
    } else if (arg == "--slow-seconds") {
      ok = parseNumber(value, number) && number >= 0;
      options.slowSeconds = static_cast<float>(number);
    } else if (arg == "--throttle-seconds") {
      ok = parseNumber(value, number) && number >= 0;
      options.throttleSeconds = static_cast<float>(number);
    }
    if (!ok) {
      std::cerr << "gearbolt-services: bad option " << arg << " " << value << "\n" << kUsage;
      return 2;
    }
  }

  // Blocked before any thread starts, so that every thread inherits the mask and sigwait gets them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::string error;
  auto emulator = services::ServicesEmulator::start(options, error);
  if (!emulator) {
    std::cerr << "gearbolt-services: " << error << "\n";
    return 1;
  }
  emulator->setMode(mode);
  std::cout << emulator->baseUrl() << std::endl;
  std::cout << "dashboard: " << emulator->baseUrl() << "/" << std::endl;
  std::cerr << "gearbolt-services: " << services::emulatorModeName(mode) << ", "
            << emulator->remoteValues().size() << " remote value(s); Ctrl-C stops\n";

  int received = 0;
  sigwait(&signals, &received);
  emulator.reset();
  std::cerr << "gearbolt-services: stopped\n";
  return 0;
}
