// The gearbolt executable as a person runs it: exit statuses, what it prints, scripts that carry
// their own options, and a run stopped by SIGINT or SIGTERM ending cleanly with its summary.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RuntimeFixture.h"

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

const fs::path kSource = GB_SOURCE_DIR;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game started with args, stdout on a pipe, stderr in a file; killed on every way out.
class Game {
 public:
  Game(const std::vector<std::string>& args, const fs::path& dir) : stderrFile_(dir / "stderr.txt") {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> all{GB_GEARBOLT_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Headless whatever the machine has, and the data files from the source tree.
    std::vector<std::string> env{"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
                                 "HOME=" + (dir / "home").string(), "XDG_DATA_HOME=" + (dir / "xdg").string(),
                                 "TMPDIR=" + dir.string()};
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=") && !v.starts_with("HOME=") &&
          !v.starts_with("XDG_DATA_HOME=") && !v.starts_with("TMPDIR=") && !v.starts_with("SDL_AUDIODRIVER="))
        env.push_back(v);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, GB_GEARBOLT_EXE, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Game() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      finish();
    }
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }

  // Reads stdout until a line containing text has come (false at the end of the output).
  bool waitForLine(const std::string& text) {
    for (;;) {
      size_t from = 0;
      for (size_t nl; (nl = stdout_.find('\n', from)) != std::string::npos; from = nl + 1)
        if (stdout_.substr(from, nl - from).find(text) != std::string::npos) return true;
      if (!readSome()) return false;
    }
  }
  void signal(int sig) { ::kill(pid_, sig); }
  // Reads the rest of stdout and reaps the game; its exit status (-1 when a signal ended it).
  int finish() {
    while (readSome()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& out() const { return stdout_; }
  std::string err() const { return readAll(stderrFile_); }

 private:
  bool readSome() {
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    stdout_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  fs::path stderrFile_;
  pid_t pid_ = -1;
  int out_ = -1;
  bool reaped_ = false;
  std::string stdout_;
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
      {{"--frames", "2.7"}, 2, "", "gearbolt: --frames: expected a whole number of frames from 0 to 1000000000, found \"2.7\"\n"},
      {{"--headless", "--bogus"}, 2, "", "gearbolt: The following argument was not expected: --bogus (run gearbolt --help for the options)\n"},
      {{"--remote-config", "/dev/zero"}, 2, "", "gearbolt: --remote-config: /dev/zero: is not a regular file\n"},
      {{"--script", dir.string()}, 2, "", "is a directory\n"},
      {{"--headless", "--frames", "1", "--data-dir", (dir / "d").string(), "--scene", "NoSuch"}, 2, "",
       "gearbolt: --scene: no scene named \"NoSuch\"; the scenes are "},
      {{"--headless", "--frames", "3", "--data-dir", (dir / "d").string(), "--scene", "Demo"}, 0,
       "gearbolt: ran 3 frames", ""},
      {{"--headless", "--script", (dir / "two.gbs").string(), "--scene", "Demo"}, 0, "two.gbs: 2 commands passed",
       "gearbolt: the script's data folder is "},
  };
  for (const auto& c : cases) {
    Game game(c.args, dir);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.finish(), c.status) << c.args.back();
    EXPECT_THAT(game.out(), HasSubstr(c.out)) << c.args.back();
    const std::string wanted = c.err;
    if (wanted.ends_with('\n') && wanted.starts_with("gearbolt:")) EXPECT_EQ(game.err(), wanted) << c.args.back();
    else EXPECT_THAT(game.err(), HasSubstr(wanted)) << c.args.back();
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
    EXPECT_THAT(game.err(), HasSubstr("gearbolt: the script's data folder is " + dir.string() + "/gearbolt-script-"));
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
      {{"--headless", "--trace", "--script", (dir / "long.gbs").string()}, SIGTERM, 143,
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

}  // namespace
