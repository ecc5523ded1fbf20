#pragma once
// Command-line options of gearbolt.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// A rectangle in window pixels.
struct PixelRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

struct Options {
  bool headless = false;
  // Where stored progress lives; empty until prepareDataDir() chooses (the command line's, else
  // a fresh temporary folder for a script, else defaultDataDir()).
  std::filesystem::path dataDir;
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;  // the fixed step of headless runs
  std::optional<long> frames;
  std::optional<double> seconds;
  std::filesystem::path script;
  std::string scene;           // first scene; default: the game's boot scene
  bool alternateMenu = false;  // the app variant with the alternate main menu
  bool trace = false;
  bool autoplay = false;    // the bot plays (app/Autoplay.h)
  int autoplayEpisode = 0;  // 1..3: the bot plays that episode only (implies autoplay); 0: every episode
  // Platform services.
  std::filesystem::path deviceFile;  // a JSON device description (simulates a phone)
  std::filesystem::path adsConfig;   // the simulated ads SDK's behaviour (default: content/config/ads.json)
  bool adsCallbacksOnMainThread = false;
  std::string servicesUrl;              // another services emulator; empty: start one in this process
  std::string servicesMode = "online";  // the in-process emulator's behaviour at start
  std::filesystem::path remoteConfig;   // values it serves (default: content/config/remote_config.json)
  std::string network;                  // none|carrier|lan; empty: from the host
  // Window mode.
  int width = 1280;
  int height = 720;
  std::optional<PixelRect> safeArea;      // a simulated notch
  std::optional<int> fps;                 // 1..1000: the window's frame cap instead of vsync
  std::optional<double> screenshotAfter;  // seconds of unscaled time
  std::filesystem::path screenshotFile;
};

// What parseOptions() returns when the game should run.
inline constexpr int kRunGame = -1;

// The largest file the command line may name (a script or a JSON file).
inline constexpr std::size_t kMaxNamedFileBytes = std::size_t{4} << 20;

// Parses the command line into out. A script's lines "# options: ARGS" (@SCRIPT_DIR@ standing for
// its folder) count as if they came before the command line's own options, so the command line
// wins where both set one. Every number is checked for its range, and every file named must be
// a readable regular file of at most kMaxNamedFileBytes (a JSON file must parse; a device file
// must be one the device reader takes).
// Returns kRunGame with out filled; otherwise the status to exit with at once: 0 after --help or
// --version (their text in `text`, for stdout), 2 for a command line that cannot be used (one
// line in `text`, for stderr).
int parseOptions(int argc, const char* const* argv, Options& out, std::string& text);

// Chooses out.dataDir when the command line named none: for a script a fresh folder under the
// temporary directory (so that a script never touches the player's save; `note` then says which),
// else defaultDataDir(). False, with error set, when --data-dir names something that is not a
// folder or the temporary folder cannot be made.
bool prepareDataDir(Options& out, std::string& note, std::string& error);

// $XDG_DATA_HOME/gearbolt, else ~/.local/share/gearbolt.
std::filesystem::path defaultDataDir();

}  // namespace app
