#include "app/Options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace app {

std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "gearbolt";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "gearbolt";
  return std::filesystem::current_path() / "gearbolt-data";
}

std::string usage() {
  return "usage: gearbolt [options]\n"
         "  --headless          run without a window, with null backends, at a fixed step\n"
         "  --data-dir DIR      where stored progress lives (default: " + defaultDataDir().string() + ")\n"
         "  --seed N            seed of the game's random numbers (default 1)\n"
         "  --dt SECONDS        the fixed step of headless runs (default 1/60)\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of unscaled time\n"
         "  --script FILE       run a driver script (see README); the exit status tells if it passed\n"
         "  --scene NAME        the first scene (default: the game's boot scene)\n"
         "  --menu main|alternate   which main menu the app variant has (default main)\n"
         "  --autoplay          a bot plays through the levels and prints a line per level\n"
         "  --autoplay-episode N   the bot plays episode N (1-3) only, from its next open level\n"
         "                      through its last, then stops (implies --autoplay)\n"
         "  --trace             print scene loads, panel changes and every log line as the run goes\n"
         "  --device FILE       a JSON device description, to simulate a phone (content/devices/)\n"
         "  --ads-config FILE   the simulated ads SDK's fill rates, latencies and adapters\n"
         "  --ads-main-thread   deliver the ads SDK's callbacks on the main thread\n"
         "  --services URL      use another services emulator (gearbolt-services) instead of our own\n"
         "  --services-mode M   online|offline|slow|throttled|failing for our own emulator\n"
         "  --remote-config F   the remote-configuration values our own emulator serves\n"
         "  --network N         none|carrier|lan: the device's network reachability\n"
         "  --size WxH          window size in pixels (default 1280x720)\n"
         "  --safe-area X,Y,W,H the safe area in window pixels, to simulate a notch\n"
         "  --fps N             at most N frames a second in the window (1-1000; default: vsync)\n"
         "  --screenshot-after SECONDS FILE   write a PNG of the window after SECONDS of play\n"
         "  --help              this text\n";
}

bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
  out.dataDir = defaultDataDir();
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    auto number = [&](double& v, double min) {
      std::string s;
      if (!value(s)) return false;
      char* end = nullptr;
      v = std::strtod(s.c_str(), &end);
      if (s.empty() || *end != '\0' || !(v >= min)) {
        error = std::string(a) + ": not a valid number: " + s;
        return false;
      }
      return true;
    };
    std::string s;
    double d = 0;
    if (a == "--headless") out.headless = true;
    else if (a == "--trace") out.trace = true;
    else if (a == "--autoplay") out.autoplay = true;
    else if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--data-dir") {
      if (!value(s)) return false;
      out.dataDir = s;
    } else if (a == "--script") {
      if (!value(s)) return false;
      out.script = s;
    } else if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--menu") {
      if (!value(s)) return false;
      if (s != "main" && s != "alternate") {
        error = "--menu: expected main or alternate, found " + s;
        return false;
      }
      out.alternateMenu = s == "alternate";
    } else if (a == "--autoplay-episode") {
      if (!value(s)) return false;
      if (s != "1" && s != "2" && s != "3") {
        error = "--autoplay-episode: expected an episode 1, 2 or 3, found " + s;
        return false;
      }
      out.autoplay = true;
      out.autoplayEpisode = s[0] - '0';
    } else if (a == "--seed") {
      if (!number(d, 0)) return false;
      out.seed = static_cast<uint64_t>(d);
    } else if (a == "--dt") {
      if (!number(d, 1e-4)) return false;
      out.dt = d;
    } else if (a == "--frames") {
      if (!number(d, 0)) return false;
      out.frames = static_cast<long>(d);
    } else if (a == "--seconds") {
      if (!number(d, 0)) return false;
      out.seconds = d;
    } else if (a == "--device") {
      if (!value(s)) return false;
      out.deviceFile = s;
    } else if (a == "--ads-config") {
      if (!value(s)) return false;
      out.adsConfig = s;
    } else if (a == "--ads-main-thread") {
      out.adsCallbacksOnMainThread = true;
    } else if (a == "--services") {
      if (!value(out.servicesUrl)) return false;
      if (!out.servicesUrl.starts_with("http://127.") && !out.servicesUrl.starts_with("http://localhost")) {
        error = "--services: expected a loopback URL (http://127.x.x.x:PORT or http://localhost:PORT), found " +
                out.servicesUrl;
        return false;
      }
    } else if (a == "--services-mode") {
      if (!value(out.servicesMode)) return false;
      static const char* kModes[] = {"online", "offline", "slow", "throttled", "failing"};
      bool known = false;
      for (const char* m : kModes) known = known || out.servicesMode == m;
      if (!known) {
        error = "--services-mode: expected online, offline, slow, throttled or failing, found " + out.servicesMode;
        return false;
      }
    } else if (a == "--remote-config") {
      if (!value(s)) return false;
      out.remoteConfig = s;
    } else if (a == "--network") {
      if (!value(out.network)) return false;
      if (out.network != "none" && out.network != "carrier" && out.network != "lan") {
        error = "--network: expected none, carrier or lan, found " + out.network;
        return false;
      }
    } else if (a == "--size") {
      if (!value(s)) return false;
      int w = 0, h = 0;
      char x = 0;
      if (std::sscanf(s.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 || w > 16384 || h > 16384) {
        error = "--size: expected WIDTHxHEIGHT (e.g. 1280x720), found " + s;
        return false;
      }
      out.width = w;
      out.height = h;
    } else if (a == "--safe-area") {
      if (!value(s)) return false;
      float x, y, w, h;
      if (std::sscanf(s.c_str(), "%f,%f,%f,%f", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0) {
        error = "--safe-area: expected X,Y,W,H in pixels, found " + s;
        return false;
      }
      out.safeArea = s;
    } else if (a == "--fps") {
      if (!value(s)) return false;
      char* end = nullptr;
      const long n = std::strtol(s.c_str(), &end, 10);
      if (s.empty() || *end != '\0' || n < 1 || n > 1000) {
        error = "--fps: expected frames a second, 1 to 1000, found " + s;
        return false;
      }
      out.fps = static_cast<int>(n);
    } else if (a == "--screenshot-after") {
      if (!number(d, 0)) return false;
      out.screenshotAfter = d;
      if (!value(s)) return false;
      out.screenshotFile = s;
    } else {
      error = "unknown option: " + std::string(a);
      return false;
    }
  }
  return true;
}

}  // namespace app
