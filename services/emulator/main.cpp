// gearbolt-services: the services emulator on its own, for a game started with --services URL.
// Prints its base URL on the first line of stdout and the dashboard's address on the second, then
// serves until SIGINT or SIGTERM.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/FileRead.h"
#include "engine/core/JsonRead.h"
#include "engine/platform/DataFiles.h"
#include "services/emulator/ServicesEmulator.h"

namespace {

// 4 MiB (4194304 bytes). The same figure bounds both the read and the parser, so the two agree on
// the largest file accepted.
constexpr std::size_t kMaxRemoteConfigBytes = std::size_t{4} << 20;

// The whole text is a finite decimal number within [min, max] (no spaces, no hexadecimal).
bool numberIn(const std::string& text, double min, double max, double& out) {
  // from_chars skips no leading spaces and stops at the first character that doesn't fit, so "10s"
  // leaves ptr short of end and is refused, while "1e3" gives 1000. It also reads "inf" and "nan",
  // and a NaN would slip past both range comparisons, hence isfinite.
  const char* end = text.data() + text.size();
  double v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v) || v < min || v > max)
    return false;
  // Written only on success, so a refused text leaves the caller's value as it was.
  out = v;
  return true;
}

// Always throws, so a callback needs no return after calling it. main catches the error around
// cli.parse, prints it and exits with 2.
[[noreturn]] void refuse(const std::string& option, const std::string& expected, const std::string& found) {
  throw CLI::ValidationError(option, "expected " + expected + ", found \"" + found + "\"");
}

// The shipped values, from the installed data files or the source tree (engine/platform/DataFiles.h).
std::filesystem::path defaultRemoteConfig() { return eng::contentFile("config/remote_config.json"); }

}  // namespace

// Returns 0 after a signal, --help or --version, 1 when the emulator cannot start, and 2 when the
// command line is refused.
int main(int argc, char** argv) {
  services::EmulatorOptions options;
  // Set before parsing, so that --remote-config replaces it. Unlike a file named on the command
  // line, this default is not checked here.
  options.remoteConfigFile = defaultRemoteConfig();
  services::EmulatorMode mode = services::EmulatorMode::Online;

  using S = std::string;
  CLI::App cli(
      "The services emulator on its own, for a game started with --services URL: prints its URL, then "
      "serves on 127.0.0.1 until SIGINT or SIGTERM.",
      "gearbolt-services");
  // Must come before the options are added, because each copies these defaults when it is created.
  // A repeated option then takes its last value: "--port 1 --port 2" gives 2.
  cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  cli.get_formatter()->column_width(30);
  cli.set_version_flag("--version", std::string("gearbolt-services ") + GB_VERSION + "\n",
                       "print the version and exit");
  cli.set_help_flag("-h,--help", "print this help and exit");
  cli.add_option_function<S>(
         "--port",
         [&](const S& v) {
           // Parsed into a wider type than the port's, so that 70000 is seen as 70000 and refused
           // by the range check instead of being cut down by the cast. An unsigned target also
           // makes from_chars refuse "-1".
           unsigned port = 0;
           const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
           if (v.empty() || ec != std::errc() || ptr != v.data() + v.size() || port > 65535)
             refuse("--port", "a port from 0 to 65535", v);
           options.port = static_cast<uint16_t>(port);
         },
         "the loopback port (default, or 0: a free one)")
      ->type_name("N");
  cli.add_option_function<S>(
         "--remote-config",
         [&](const S& v) {
           std::string text, why;
           if (v.empty())
             throw CLI::ValidationError("--remote-config", "expected a file, found an empty name");
           if (!eng::readRegularFile(v, kMaxRemoteConfigBytes, text, why))
             throw CLI::ValidationError("--remote-config", v + ": " + why);
           // Parsed only as a check: doc is dropped and the path alone is passed on. A bad file
           // thus ends the program with exit code 2 before any server starts. Only the outer
           // object is checked, not the values in it.
           nlohmann::json doc;
           eng::JsonLimits limits;
           limits.maxBytes = kMaxRemoteConfigBytes;
           if (!eng::parseJson(text, doc, limits) || !doc.is_object())
             throw CLI::ValidationError("--remote-config", v + ": is not a JSON object of values");
           options.remoteConfigFile = v;
         },
         "remote-configuration values to serve (default: content/config/remote_config.json)")
      ->type_name("FILE");
  cli.add_option_function<S>(
         "--mode",
         [&](const S& v) {
           if (!services::emulatorModeFromName(v, mode))
             refuse("--mode", "online, offline, slow, throttled or failing", v);
         },
         "online|offline|slow|throttled|failing (default: online)")
      ->type_name("MODE");
  cli.add_option_function<S>(
         "--slow-seconds",
         [&](const S& v) {
           double s = 0;
           if (!numberIn(v, 0, 3600, s)) refuse("--slow-seconds", "a number of seconds from 0 to 3600", v);
           options.slowSeconds = static_cast<float>(s);
         },
         "the delay of every answer while slow (default: 10)")
      ->type_name("S");
  cli.add_option_function<S>(
         "--throttle-seconds",
         [&](const S& v) {
           double s = 0;
           if (!numberIn(v, 0, 86400, s))
             refuse("--throttle-seconds", "a number of seconds from 0 to 86400", v);
           options.throttleSeconds = static_cast<float>(s);
         },
         "the throttle length reported while throttled (default: 60)")
      ->type_name("S");
  try {
    // The callbacks above run in here. The handlers' order matters: help, version and validation
    // errors all derive from ParseError, so that one has to come last.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what();
    return 0;
  } catch (const CLI::ValidationError& e) {
    std::cerr << "gearbolt-services: " << e.what() << "\n";
    return 2;
  } catch (const CLI::ParseError& e) {
    std::cerr << "gearbolt-services: " << e.what() << " (run gearbolt-services --help for the options)\n";
    return 2;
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
  // Set before the URL is printed, so a program waiting for that line finds the chosen mode
  // already in force.
  emulator->setMode(mode);
  // endl flushes, so a parent process reading through a pipe gets the URL at once. Everything
  // after the two address lines goes to stderr.
  std::cout << emulator->baseUrl() << std::endl;
  std::cout << "dashboard: " << emulator->baseUrl() << "/" << std::endl;
  std::cerr << "gearbolt-services: " << services::emulatorModeName(mode) << ", "
            << emulator->remoteValues().size() << " remote value(s); Ctrl-C stops\n";

  int received = 0;
  // A signal that arrived during start-up has stayed pending since the mask was set and is taken
  // here at once, so it still leads to an orderly stop.
  sigwait(&signals, &received);
  emulator.reset();
  std::cerr << "gearbolt-services: stopped\n";
  return 0;
}
