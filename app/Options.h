#pragma once
// Command-line options of gearbolt.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::filesystem::path dataDir;  // default: $XDG_DATA_HOME/gearbolt or ~/.local/share/gearbolt
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;  // the fixed step of headless runs
  std::optional<long> frames;
  std::optional<double> seconds;
  std::filesystem::path script;
  std::string scene;  // first scene; default: the game's boot scene
  bool alternateMenu = false;  // the app variant with the alternate main menu
  bool trace = false;
  bool autoplay = false;  // the bot plays (app/Autoplay.h)
  int autoplayEpisode = 0;  // 1..3: the bot plays that episode only (implies autoplay); 0: every episode
  bool help = false;
  // Platform services.
  std::filesystem::path deviceFile;      // a JSON device description (simulates a phone)
  std::filesystem::path adsConfig;       // the simulated ads SDK's behaviour (default: content/config/ads.json)
  bool adsCallbacksOnMainThread = false;
  std::string servicesUrl;               // another services emulator; empty: start one in this process
  std::string servicesMode = "online";   // the in-process emulator's behaviour at start
  std::filesystem::path remoteConfig;    // values it serves (default: content/config/remote_config.json)
  std::string network;                   // none|carrier|lan; empty: from the host
  // Window mode.
  int width = 1280;
  int height = 720;
  std::optional<std::string> safeArea;
  std::optional<int> fps;  // 1..1000: the window's frame cap instead of vsync  // "X,Y,W,H" in window pixels (a simulated notch)
  std::optional<double> screenshotAfter;  // seconds of unscaled time
  std::filesystem::path screenshotFile;
};

// Parses argv; on a bad option returns false with a message.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string usage();
std::filesystem::path defaultDataDir();

}  // namespace app
