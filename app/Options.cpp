/*
 * Turns the command line into an Options value and picks the folder for stored progress. Option
 * callbacks check their values as CLI11 meets them, and a refused value is thrown as a validation
 * error that parseArgs turns into a text and status 2. parseOptions parses once to find the
 * script, collects the words of its option lines, then parses those words and the command line
 * together. prepareDataDir works on the finished result, because its choice depends on whether a
 * data folder or a script was given.
 */
#include "app/Options.h"

#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/driver/ScriptRunner.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/LoopbackUrl.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// Fits a 32-bit long, whose largest value is 2147483647, so the limit holds where long is no wider
// than int.
constexpr long kMaxFrames = 1'000'000'000;
constexpr double kMaxSeconds = 1'000'000;  // of unscaled time (--seconds, --screenshot-after)
constexpr double kMinDt = 1e-4;
constexpr double kMaxDt = 1;
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxFps = 1000;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Throws and never returns, which is why choice can end on a call to it without a return
// statement. The exception unwinds through CLI11 to parseArgs, which makes it the error text.
[[noreturn]] void refuse(const std::string& option, const std::string& expected, const std::string& found) {
  throw CLI::ValidationError(option, "expected " + expected + ", found " + quoted(found));
}

// The whole text is a decimal integer (no sign for an unsigned type, no spaces, no exponent).
template <class Int>
bool wholeNumber(const std::string& s, Int& out) {
  const char* end = s.data() + s.size();
  // from_chars stops at the first character it can't use and still reports success, so "12x" gives
  // 12 with ptr at the "x". Comparing ptr with end refuses such leftovers. A number too large for
  // Int sets ec instead.
  const auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return !s.empty() && ec == std::errc() && ptr == end;
}

// The whole text is a finite decimal number (no spaces, no hexadecimal).
bool decimal(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, out, std::chars_format::general);
  // from_chars also reads "inf" and "nan" as numbers, so isfinite has to turn them away. An
  // exponent is accepted here, unlike in wholeNumber: "1e3" gives 1000.
  return !s.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

// Both bounds are included. Text that isn't a number, one that overflows Int and one outside the
// bounds all end in the same message, which names the range.
template <class Int>
Int integerIn(const std::string& option, const std::string& s, Int min, Int max, const std::string& what) {
  Int v{};
  if (!wholeNumber(s, v) || v < min || v > max)
    refuse(option, what + " from " + std::to_string(min) + " to " + std::to_string(max), s);
  return v;
}

// Both bounds are included. decimal has already refused NaN, which would otherwise pass both
// comparisons, since every ordering test with NaN is false.
double numberIn(const std::string& option, const std::string& s, double min, double max,
                const std::string& what) {
  double v = 0;
  if (!decimal(s, v) || v < min || v > max) {
    std::ostringstream range;
    // With the stream's default of six digits the bound 1000000 would be printed as 1e+06.
    range.precision(10);
    range << what << " from " << min << " to " << max;
    refuse(option, range.str(), s);
  }
  return v;
}

// Returns s when it equals an allowed word exactly, case included. The message is built during the
// search and used only if nothing matches: for none, carrier and lan it becomes "none, carrier or
// lan", as the last word is the one where i + 1 equals the size.
std::string choice(const std::string& option, const std::string& s,
                   std::initializer_list<const char*> allowed) {
  std::string list;
  size_t i = 0;
  for (const char* a : allowed) {
    if (s == a) return s;
    list += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + std::string(a);
    ++i;
  }
  refuse(option, list, s);
}

// Gives one part more than there are separators and keeps empty parts: "1280x" yields "1280" and
// "", and an empty string yields one empty part. Callers check the number of parts, and the number
// readers refuse the empty ones.
std::vector<std::string> splitAt(const std::string& s, char separator) {
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// Each kind adds a check to the one before: Text has to be readable within the size limit,
// JsonObject has to parse to an object as well, and Device also has to be accepted by the device
// reader.
enum class FileKind { Text, JsonObject, Device };

// Empty when the file can be used as kind; else what is wrong with it.
std::string namedFileFault(const fs::path& file, FileKind kind) {
  std::string text, why;
  if (!eng::readRegularFile(file, kMaxNamedFileBytes, text, why)) return why;
  if (kind == FileKind::Text) return {};
  nlohmann::json doc;
  eng::JsonLimits limits;
  limits.maxBytes = kMaxNamedFileBytes;
  if (!eng::parseJson(text, doc, limits))
    return "is not valid JSON (or nests deeper than " + std::to_string(limits.maxDepth) + ")";
  if (!doc.is_object()) return "is not a JSON object";
  if (kind == FileKind::Device) {
    eng::LogCapture log;  // the reader says what it refused in one log line
    // Filled only to see whether the reader accepts the file, then dropped. The option callback
    // stores just the path.
    eng::DeviceInfo scratch;
    if (!eng::readDeviceFile(file, scratch)) {
      const auto lines = log.lines();
      return lines.empty() ? std::string("is not a device description") : lines.back();
    }
  }
  return {};
}

// Runs while the options are parsed, so a bad file ends the start with status 2 before the game
// runs. An empty name is caught first to give it a clearer message than a failed read would.
void checkFile(const std::string& option, const std::string& value, FileKind kind) {
  if (value.empty()) throw CLI::ValidationError(option, "expected a file, found an empty name");
  if (const std::string fault = namedFileFault(value, kind); !fault.empty())
    throw CLI::ValidationError(option, value + ": " + fault);
}

// The help lists each option with its value's name only (the rules between options are in the
// descriptions and in the errors).
class HelpFormat final : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string type = option->get_type_name();
    return type.empty() ? std::string() : " " + type;
  }
};

std::string versionText() { return std::string("gearbolt ") + GB_VERSION + "\n"; }

// One parse of args (without the program name) into out.
int parseArgs(const std::vector<std::string>& args, Options& out, std::string& text) {
  CLI::App cli("Gearbolt: a robot that turns into a car, three episodes of five levels.", "gearbolt");
  // Options copy these defaults when they are added, so this must come before the first one.
  // Taking the last value lets a repeated option override an earlier one, which parseOptions
  // relies on: "--seed 5" from a script followed by "--seed 7" from the command line gives 7.
  cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  auto help = std::make_shared<HelpFormat>();
  help->column_width(34);
  cli.formatter(help);
  cli.set_version_flag("--version", versionText, "print the version and exit");
  cli.set_help_flag("-h,--help", "print this help and exit");
  using S = std::string;

  cli.add_flag("--headless", out.headless, "run without a window, with null backends, at a fixed step");
  // A folder that doesn't exist yet is accepted; only an existing path that isn't a folder is
  // refused. The error_code overloads keep a failed file system query from throwing out of the
  // callback.
  cli.add_option_function<S>(
         "--data-dir",
         [&](const S& v) {
           std::error_code ec;
           if (v.empty()) throw CLI::ValidationError("--data-dir", "expected a folder, found an empty name");
           if (fs::exists(v, ec) && !fs::is_directory(v, ec))
             throw CLI::ValidationError("--data-dir", v + ": is not a folder");
           out.dataDir = v;
         },
         "where stored progress lives (default: " + defaultDataDir().string() +
             ";\n"
             "with --script a fresh temporary folder)")
      ->type_name("DIR");
  cli.add_option_function<S>(
         "--seed",
         [&](const S& v) { out.seed = integerIn<uint64_t>("--seed", v, 0, UINT64_MAX, "a whole number"); },
         "seed of the game's random numbers (default 1)")
      ->type_name("N");
  cli.add_option_function<S>(
         "--dt", [&](const S& v) { out.dt = numberIn("--dt", v, kMinDt, kMaxDt, "a step in seconds"); },
         "the fixed step of headless runs (default 1/60)")
      ->type_name("SECONDS");
  CLI::Option* frames =
      cli.add_option_function<S>(
             "--frames",
             [&](const S& v) {
               out.frames = integerIn<long>("--frames", v, 0, kMaxFrames, "a whole number of frames");
             },
             "stop after N frames (not with --seconds)")
          ->type_name("N");
  CLI::Option* seconds = cli.add_option_function<S>(
                                "--seconds",
                                [&](const S& v) {
                                  out.seconds =
                                      numberIn("--seconds", v, 0, kMaxSeconds, "a number of seconds");
                                },
                                "stop after S seconds of unscaled time (not with --frames)")
                             ->type_name("S");
  // Holds in both directions, and for the merged parse too: a script that sets --frames can't be
  // run with --seconds on the command line, since taking the last value applies within one option
  // only.
  frames->excludes(seconds);
  cli.add_option_function<S>(
         "--script",
         [&](const S& v) {
           checkFile("--script", v, FileKind::Text);
           out.script = v;
         },
         "run a driver script (see README); the exit status tells if it passed")
      ->type_name("FILE");
  cli.add_option_function<S>(
         "--scene",
         [&](const S& v) {
           if (v.empty()) throw CLI::ValidationError("--scene", "expected a scene name, found an empty name");
           out.scene = v;
         },
         "the first scene (default: the game's boot scene)")
      ->type_name("NAME");
  cli.add_option_function<S>(
         "--menu",
         [&](const S& v) {
           out.alternateMenu = choice("--menu", v, {"main", "alternate"}) == "alternate";
         },
         "which main menu the app variant has (default main)")
      ->type_name("main|alternate");
  cli.add_flag("--autoplay", out.autoplay, "a bot plays through the levels and prints a line per level");
  cli.add_option_function<S>(
         "--autoplay-episode",
         [&](const S& v) {
           out.autoplayEpisode = integerIn<int>("--autoplay-episode", v, 1, 3, "an episode");
           out.autoplay = true;
         },
         "the bot plays episode N (1-3) only, from its next open level\n"
         "through its last, then stops (implies --autoplay)")
      ->type_name("N");
  cli.add_flag("--trace", out.trace, "print scene loads, panel changes and every log line as the run goes");

  cli.add_option_function<S>(
         "--device",
         [&](const S& v) {
           checkFile("--device", v, FileKind::Device);
           out.deviceFile = v;
         },
         "a JSON device description, to simulate a phone (content/devices/)")
      ->type_name("FILE");
  cli.add_option_function<S>(
         "--ads-config",
         [&](const S& v) {
           checkFile("--ads-config", v, FileKind::JsonObject);
           out.adsConfig = v;
         },
         "the simulated ads SDK's fill rates, latencies and adapters")
      ->type_name("FILE");
  cli.add_flag("--ads-main-thread", out.adsCallbacksOnMainThread,
               "deliver the ads SDK's callbacks on the main thread");
  CLI::Option* services = cli.add_option_function<S>(
                                 "--services",
                                 [&](const S& v) {
                                   if (const std::string fault = eng::loopbackUrlFault(v); !fault.empty())
                                     throw CLI::ValidationError("--services", quoted(v) + " " + fault);
                                   out.servicesUrl = v;
                                 },
                                 "use another services emulator (gearbolt-services) instead of our\n"
                                 "own: http:// on 127.x.x.x, [::1] or localhost")
                              ->type_name("URL");
  CLI::Option* mode =
      cli.add_option_function<S>(
             "--services-mode",
             [&](const S& v) {
               out.servicesMode =
                   choice("--services-mode", v, {"online", "offline", "slow", "throttled", "failing"});
             },
             "online|offline|slow|throttled|failing for our own emulator")
          ->type_name("MODE");
  CLI::Option* remote = cli.add_option_function<S>(
                               "--remote-config",
                               [&](const S& v) {
                                 checkFile("--remote-config", v, FileKind::JsonObject);
                                 out.remoteConfig = v;
                               },
                               "the remote-configuration values our own emulator serves")
                            ->type_name("FILE");
  // These two options configure our own emulator, which --services replaces, so giving either
  // along with it is an error.
  services->excludes(mode)->excludes(remote);
  cli.add_option_function<S>(
         "--network",
         [&](const S& v) {
           out.network = choice("--network", v, {"none", "carrier", "lan"});
         },
         "the device's network reachability (default: from the host)")
      ->type_name("none|carrier|lan");

  // The separator is a lower-case x, so "1280X720" stays one part and is refused. Width and height
  // are stored only after both have passed.
  cli.add_option_function<S>(
         "--size",
         [&](const S& v) {
           const auto parts = splitAt(v, 'x');
           int w = 0, h = 0;
           if (parts.size() != 2 || !wholeNumber(parts[0], w) || !wholeNumber(parts[1], h) ||
               w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide)
             refuse("--size", "WIDTHxHEIGHT in pixels, each from 64 to 16384 (e.g. 1280x720)", v);
           out.width = w;
           out.height = h;
         },
         "window size in pixels (default 1280x720)")
      ->type_name("WxH");
  cli.add_option_function<S>(
         "--safe-area",
         [&](const S& v) {
           const auto parts = splitAt(v, ',');
           double n[4] = {};
           bool ok = parts.size() == 4;
           // ok is tested before parts[i] is read, so a list with fewer than four parts is never
           // indexed past its end. The loop also stops at the first bad number.
           for (size_t i = 0; ok && i < 4; ++i)
             ok = decimal(parts[i], n[i]) && n[i] >= 0 && n[i] <= kMaxWindowSide;
           if (!ok || n[2] <= 0 || n[3] <= 0)
             refuse("--safe-area", "X,Y,W,H in window pixels (W and H above 0)", v);
           out.safeArea = PixelRect{static_cast<float>(n[0]), static_cast<float>(n[1]),
                                    static_cast<float>(n[2]), static_cast<float>(n[3])};
         },
         "the safe area in window pixels, to simulate a notch")
      ->type_name("X,Y,W,H");
  // One use takes two words, so "--screenshot-after 3 shot.png" arrives as the vector {"3",
  // "shot.png"}.
  cli.add_option_function<std::vector<S>>(
         "--screenshot-after",
         [&](const std::vector<S>& v) {
           if (v.size() != 2) throw CLI::ValidationError("--screenshot-after", "expected SECONDS FILE");
           out.screenshotAfter = numberIn("--screenshot-after", v[0], 0, kMaxSeconds, "a number of seconds");
           if (v[1].empty())
             throw CLI::ValidationError("--screenshot-after", "expected a file, found an empty name");
           out.screenshotFile = v[1];
         },
         "write a PNG of the window after SECONDS of play")
      ->type_size(2)
      ->expected(1)
      ->type_name("SECONDS FILE");
  cli.add_option_function<S>(
         "--fps", [&](const S& v) { out.fps = integerIn<int>("--fps", v, 1, kMaxFps, "frames per second"); },
         "at most N frames a second in the window (1-1000; default: vsync)")
      ->type_name("N");

  // CLI11 skips the first entry as the program's name, which args lacks. The other pointers borrow
  // from args, so args must stay unchanged until the parse is over.
  std::vector<const char*> argv{"gearbolt"};
  for (const auto& a : args) argv.push_back(a.c_str());
  // The help, version and validation exceptions all derive from ParseError, so its handler has to
  // come last or it would catch them too. Callbacks may have filled part of out before a throw, so
  // out is complete only when kRunGame is returned.
  try {
    cli.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    text = cli.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    text = e.what();
    return 0;
  } catch (const CLI::ValidationError& e) {
    text = e.what();  // says what was expected
    return 2;
  } catch (const CLI::ParseError& e) {
    text = std::string(e.what()) + " (run gearbolt --help for the options)";
    return 2;
  }
  // Checked after the whole parse because --size may follow --safe-area or be absent. Touching the
  // edge is allowed: in a 1280x720 window "100,0,1180,720" ends at 1280 and passes, while an x of
  // 101 ends at 1281 and is refused.
  if (out.safeArea && (out.safeArea->x + out.safeArea->width > static_cast<float>(out.width) ||
                       out.safeArea->y + out.safeArea->height > static_cast<float>(out.height))) {
    text = "--safe-area: expected a rectangle inside the " + std::to_string(out.width) + "x" +
           std::to_string(out.height) + " window";
    return 2;
  }
  return kRunGame;
}

// The words of the script's "# options: " lines in order, @SCRIPT_DIR@ standing for its folder.
bool scriptOptions(const fs::path& script, std::vector<std::string>& words, std::string& error) {
  std::string text, why;
  if (!eng::readRegularFile(script, kMaxNamedFileBytes, text, why)) {
    error = "--script: " + script.string() + ": " + why;
    return false;
  }
  // A bare file name has an empty parent path. Without the "." here, "@SCRIPT_DIR@/a.json" would
  // turn into "/a.json", a path from the root.
  const std::string folder = script.has_parent_path() ? script.parent_path().string() : ".";
  constexpr std::string_view kPrefix = "# options: ";
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counts every line, not just the option lines, so that errors give the position in the script
    // itself.
    ++number;
    if (!line.starts_with(kPrefix)) continue;
    // getline leaves the carriage return of a CRLF file on the line, where it could end up in the
    // last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> lineWords;
    if (!splitWords(line.substr(kPrefix.size()), lineWords)) {
      error = script.string() + ":" + std::to_string(number) + ": unterminated quote in the options";
      return false;
    }
    for (auto& w : lineWords) {
      // Done after the split into words, so a folder name with spaces or quotes in it stays within
      // one word. 12 is the length of "@SCRIPT_DIR@".
      for (size_t at; (at = w.find("@SCRIPT_DIR@")) != std::string::npos;) w.replace(at, 12, folder);
      // parseOptions reads the option lines of one script only, so those of a second script would
      // never be applied. Both spellings are caught, "--script FILE" and "--script=FILE".
      if (w == "--script" || w.starts_with("--script=")) {
        error = script.string() + ":" + std::to_string(number) +
                ": a script's options cannot name another script";
        return false;
      }
      words.push_back(std::move(w));
    }
  }
  return true;
}

}  // namespace

// A variable that is set but empty counts as unset. With XDG_DATA_HOME=/data the result is
// /data/gearbolt; with only HOME=/home/u it is /home/u/.local/share/gearbolt. The folder isn't
// created here.
fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "gearbolt";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "gearbolt";
  return fs::current_path() / "gearbolt-data";
}

// Returns kRunGame when the game should start, 0 after help or version, and 2 on an error, with
// text holding what to print. The command line is first parsed alone, so it has to be valid
// without the script's options.
int parseOptions(int argc, const char* const* argv, Options& out, std::string& text) {
  // Skips the program's name, so argc must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options own;
  const int status = parseArgs(args, own, text);
  if (status != kRunGame || own.script.empty()) {
    out = std::move(own);
    return status;
  }
  std::vector<std::string> combined;
  if (!scriptOptions(own.script, combined, text)) return 2;
  if (combined.empty()) {
    out = std::move(own);
    return kRunGame;
  }
  // The command line goes last so that its values win over the script's.
  combined.insert(combined.end(), args.begin(), args.end());
  Options merged;
  const int mergedStatus = parseArgs(combined, merged, text);
  // The command line has already passed on its own, so a failure now involves the script's words,
  // either by themselves or in conflict with the command line. The prefix points the reader there.
  if (mergedStatus == 2) text = own.script.string() + " (its \"# options:\" lines): " + text;
  out = std::move(merged);
  return mergedStatus;
}

// Call it after parseOptions, since it reads dataDir and script. A folder that was named
// explicitly is kept, even with a script. note is set only when a temporary folder was made, and
// error only when false is returned.
bool prepareDataDir(Options& out, std::string& note, std::string& error) {
  if (!out.dataDir.empty()) return true;
  if (out.script.empty()) {
    out.dataDir = defaultDataDir();
    return true;
  }
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "gearbolt-script-XXXXXX").string();
  // mkdtemp creates the folder and overwrites the six X characters in place, so pattern holds the
  // real path afterwards. Each scripted run without --data-dir thus starts with no stored progress
  // from an earlier one.
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a data folder for the script under " + base.string() + ": " + std::strerror(errno);
    return false;
  }
  out.dataDir = pattern;
  note = "the script's data folder is " + pattern + " (a fresh one; --data-dir DIR names another)";
  return true;
}

}  // namespace app
