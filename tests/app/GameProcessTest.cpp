// The gearbolt executable as a person runs it: exit statuses, what it prints, scripts that carry
// their own options, a run stopped by SIGINT or SIGTERM ending cleanly with its summary, and the
// window's libraries loaded only for a window.
#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/RuntimeFixture.h"
#include "support/SpawnedProcess.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

const fs::path kSource = GB_SOURCE_DIR;

struct Game : gbtest::SpawnedProcess {
  Game(const std::vector<std::string>& args, const fs::path& dir)
      : SpawnedProcess(GB_GEARBOLT_EXE, args, dir) {}
};

class GameProcessTest : public ::testing::Test {
 protected:
  fs::path dir = gbtest::freshTempDir();
};

TEST_F(GameProcessTest, ExitStatusesAndWhatIsPrinted) {
  std::ofstream(dir / "two.gbs") << "frames 2\nexpect scene Demo\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // on stdout
    const char* err;  // on stderr; all of it when it is a whole "gearbolt: ..." line
  } cases[] = {
      {{"--version"}, 0, "gearbolt 0.", ""},
      {{"--help"}, 0, "--remote-config FILE", ""},
      {{"--frames", "2.7"},
       2,
       "",
       "gearbolt: --frames: expected a whole number of frames from 0 to 1000000000, found \"2.7\"\n"},
      {{"--headless", "--bogus"},
       2,
       "",
       "gearbolt: The following argument was not expected: --bogus (run gearbolt --help for the options)\n"},
      {{"--remote-config", "/dev/zero"},
       2,
       "",
       "gearbolt: --remote-config: /dev/zero: is not a regular file\n"},
      {{"--script", dir.string()}, 2, "", "is a directory\n"},
      {{"--headless", "--frames", "1", "--data-dir", (dir / "d").string(), "--scene", "NoSuch"},
       2,
       "",
       "gearbolt: --scene: no scene named \"NoSuch\"; the scenes are "},
      {{"--headless", "--frames", "3", "--data-dir", (dir / "d").string(), "--scene", "Demo"},
       0,
       "gearbolt: ran 3 frames",
       ""},
      {{"--headless", "--script", (dir / "two.gbs").string(), "--scene", "Demo"},
       0,
       "two.gbs: 2 commands passed",
       "gearbolt: the script's data folder is "},
  };
  for (const auto& c : cases) {
    Game game(c.args, dir);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.finish(), c.status) << c.args.back();
    EXPECT_THAT(game.out(), HasSubstr(c.out)) << c.args.back();
    const std::string wanted = c.err;
    if (wanted.ends_with('\n') && wanted.starts_with("gearbolt:"))
      EXPECT_EQ(game.err(), wanted) << c.args.back();
    else
      EXPECT_THAT(game.err(), HasSubstr(wanted)) << c.args.back();
  }
}

TEST_F(GameProcessTest, AScriptRunsWithItsOwnOptionsAndNeverTouchesThePlayersSave) {
  // The README's example, from the source tree, twice: each run has a fresh data folder (the
  // first paying coins into the player's save made the second fail).
  for (int run = 0; run < 2; ++run) {
    Game game({"--headless", "--script", (kSource / "tests/e2e/ads_reward.gbs").string()}, dir);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.finish(), 0) << game.out() << game.err();
    EXPECT_THAT(game.out(), ::testing::ContainsRegex("ads_reward.gbs: [0-9]+ commands passed"));
    EXPECT_THAT(game.err(),
                HasSubstr("gearbolt: the script's data folder is " + dir.string() + "/gearbolt-script-"));
  }
  EXPECT_FALSE(fs::exists(dir / "xdg" / "gearbolt"));
  EXPECT_FALSE(fs::exists(dir / "home" / ".local"));
}

TEST_F(GameProcessTest, AStopSignalEndsTheRunAtTheEndOfAFrameWithItsSummary) {
  std::ofstream(dir / "long.gbs") << "wait 80000\nexpect scene Nowhere\n";
  struct Case {
    std::vector<std::string> args;
    int signal;
    int status;
    const char* summary;
  } cases[] = {
      {{"--headless", "--trace", "--autoplay", "--seconds", "900000"}, SIGINT, 130, ", stopped by SIGINT\n"},
      {{"--headless", "--trace", "--seconds", "900000"}, SIGTERM, 143, ", stopped by SIGTERM\n"},
      {{"--headless", "--trace", "--script", (dir / "long.gbs").string()},
       SIGTERM,
       143,
       "long.gbs: stopped by SIGTERM after 1 of 2 commands ("},
  };
  for (const auto& c : cases) {
    const fs::path data = gbtest::freshTempDir();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", data.string()});
    Game game(args, dir);
    ASSERT_TRUE(game.started());
    // The boot scene has moved on to the menu: the frame loop runs.
    ASSERT_TRUE(game.waitForLine("Scene loaded: MainMenu")) << game.out() << game.err();
    game.signal(c.signal);
    EXPECT_EQ(game.finish(), c.status) << game.out() << game.err();
    EXPECT_THAT(game.out(), HasSubstr(c.summary));
    EXPECT_THAT(game.out(), Not(HasSubstr("Nowhere")));
    if (args[2] == "--autoplay") EXPECT_THAT(game.out(), HasSubstr("\nautoplay: "));
    // The store was closed: its write-ahead log was folded into the database and removed.
    EXPECT_TRUE(fs::exists(data / "prefs.db"));
    EXPECT_FALSE(fs::exists(data / "prefs.db-wal"));
  }
}

// A window for the runs in it: SDL's offscreen driver (a real GL context, no X server), with no
// leak report (Mesa keeps allocations to the end of the process); races inside Mesa's software
// renderer are suppressed by tests/tsan.supp, ours are still reported. Restores the environment.
class OffscreenDisplay {
 public:
  OffscreenDisplay() {
    for (const char* name : kNames)
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, std::string(v));
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  }
  ~OffscreenDisplay() {
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  static constexpr const char* kNames[] = {"SDL_VIDEODRIVER", "ASAN_OPTIONS", "TSAN_OPTIONS"};
  std::vector<std::pair<std::string, std::string>> saved_;
};

// The libraries the running process has mapped.
std::string mappedFiles(pid_t pid) { return gbtest::readAll("/proc/" + std::to_string(pid) + "/maps"); }

TEST_F(GameProcessTest, TheWindowsLibrariesAreMappedOnlyOnceAWindowOpens) {
  const OffscreenDisplay display;
  for (const bool headless : {true, false}) {
    std::vector<std::string> args{
        "--trace", "--scene", "Demo", "--seconds", "900000", "--data-dir", gbtest::freshTempDir().string()};
    if (headless) args.insert(args.begin(), "--headless");
    Game game(args, dir);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("Scene loaded: Demo")) << game.out() << game.err();
    const std::string maps = mappedFiles(game.pid());
    for (const char* library : {"gearbolt-window.so", "libSDL2", "libGLX", "libX11"})
      EXPECT_EQ(maps.find(library) == std::string::npos, headless)
          << library << (headless ? " headless" : " window");
    game.signal(SIGTERM);
    EXPECT_EQ(game.finish(), 143) << game.err();
    EXPECT_THAT(game.err(), Not(HasSubstr("no window"))) << headless;
  }
}

TEST_F(GameProcessTest, AWindowRunWithoutAUsableWindowModuleSaysWhyAndRunsHeadless) {
  const OffscreenDisplay display;
  // The executable alone in a folder of its own (a hard link: /proc/self/exe names this path),
  // removed at the end so that no old build's executable is kept.
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  const struct RemoveAtEnd {
    fs::path dir;
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } removeAtEnd{bin};
  std::error_code ec;
  fs::create_hard_link(GB_GEARBOLT_EXE, bin / "gearbolt", ec);
  if (ec) fs::copy_file(GB_GEARBOLT_EXE, bin / "gearbolt");
  struct Case {
    std::optional<std::string> module;  // what bin/gearbolt-window.so holds (none: no file)
    std::string err;
  } cases[] = {
      {std::nullopt, "gearbolt: no window (no gearbolt-window.so in " + bin.string() + " or " +
                         (dir / "lib" / "gearbolt").string() + "); running headless\n"},
      {"not a library", "gearbolt: no window (the window module cannot be loaded: " +
                            (bin / "gearbolt-window.so").string() + ": "},
  };
  for (const auto& c : cases) {
    fs::remove(bin / "gearbolt-window.so");
    if (c.module) std::ofstream(bin / "gearbolt-window.so") << *c.module;
    gbtest::SpawnedProcess game((bin / "gearbolt").string(),
                                {"--frames", "2", "--data-dir", gbtest::freshTempDir().string()}, dir);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.finish(), 0) << game.err();
    EXPECT_THAT(game.out(), HasSubstr("gearbolt: ran 2 frames"));
    const std::string err = game.err();
    EXPECT_THAT(err, HasSubstr(c.err));
    EXPECT_THAT(err, ::testing::EndsWith("); running headless\n"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

}  // namespace
