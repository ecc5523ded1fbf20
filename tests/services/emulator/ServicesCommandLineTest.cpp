// gearbolt-services' command line: one line and status 2 for what it cannot use, the version and
// the help, and a good command line serving until SIGTERM.
#include <gmock/gmock.h>

#include <csignal>
#include <fstream>

#include "support/RuntimeFixture.h"
#include "support/SpawnedProcess.h"

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Runs the program once for each argument list and compares exit status, standard output and
// standard error. A final run starts it with usable options and ends it with a signal.
TEST(ServicesCommandLine, RefusesWhatItCannotUseInOneLine) {
  const fs::path dir = gbtest::freshTempDir();
  std::ofstream(dir / "list.json") << "[1]";
  // 100,000 nested arrays inside an object: the top level has the accepted type, so the refusal
  // has to come from the nesting. The expected message is the same as for a file that holds a
  // plain list.
  std::ofstream(dir / "deep.json") << "{\"a\": " << std::string(100000, '[') << std::string(100000, ']')
                                   << "}";
  struct Case {
    std::vector<std::string> args;
    int status;
    // Text that standard output must contain. The refusals leave it empty, which matches whatever
    // is printed there, and they are judged by status and standard error.
    std::string out;
    std::string err;  // all of stderr
  } cases[] = {
      {{"--version"}, 0, "gearbolt-services 0.", ""},
      {{"--help"}, 0, "--throttle-seconds S", ""},
      {{"--port", "99999"},
       2,
       "",
       "gearbolt-services: --port: expected a port from 0 to 65535, found \"99999\"\n"},
      {{"--port", "1e3"},
       2,
       "",
       "gearbolt-services: --port: expected a port from 0 to 65535, found \"1e3\"\n"},
      {{"--port=-1"}, 2, "", "gearbolt-services: --port: expected a port from 0 to 65535, found \"-1\"\n"},
      {{"--slow-seconds", "inf"},
       2,
       "",
       "gearbolt-services: --slow-seconds: expected a number of seconds from 0 to 3600, found \"inf\"\n"},
      {{"--throttle-seconds", "1e30"},
       2,
       "",
       "gearbolt-services: --throttle-seconds: expected a number of seconds from 0 to 86400, found "
       "\"1e30\"\n"},
      {{"--mode", "fast"},
       2,
       "",
       "gearbolt-services: --mode: expected online, offline, slow, throttled or failing, found \"fast\"\n"},
      {{"--remote-config", dir.string()},
       2,
       "",
       "gearbolt-services: --remote-config: " + dir.string() + ": is a directory\n"},
      {{"--remote-config", "/dev/zero"},
       2,
       "",
       "gearbolt-services: --remote-config: /dev/zero: is not a regular file\n"},
      {{"--remote-config", (dir / "none.json").string()},
       2,
       "",
       "gearbolt-services: --remote-config: " + (dir / "none.json").string() +
           ": No such file or directory\n"},
      {{"--remote-config", (dir / "list.json").string()},
       2,
       "",
       "gearbolt-services: --remote-config: " + (dir / "list.json").string() +
           ": is not a JSON object of values\n"},
      {{"--remote-config", (dir / "deep.json").string()},
       2,
       "",
       "gearbolt-services: --remote-config: " + (dir / "deep.json").string() +
           ": is not a JSON object of values\n"},
      {{"--bogus"},
       2,
       "",
       "gearbolt-services: The following argument was not expected: --bogus (run gearbolt-services --help "
       "for the "
       "options)\n"},
  };
  for (const auto& c : cases) {
    gbtest::SpawnedProcess p(GB_SERVICES_EXE, c.args, dir);
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.finish(), c.status) << c.args[0];
    EXPECT_THAT(p.out(), HasSubstr(c.out)) << c.args[0];
    // Compared whole, so an additional line or warning fails the case. For --version and --help it
    // means that standard error stays empty.
    EXPECT_EQ(p.err(), c.err) << c.args[0];
  }

  // Port 0 asks the system for a free port, so the run cannot collide with another server on the
  // machine.
  gbtest::SpawnedProcess serving(GB_SERVICES_EXE, {"--port=0", "--mode", "offline", "--slow-seconds=2.5"},
                                 dir);
  // The printed address shows that the program has come up. A SIGTERM sent before it is ready to
  // handle the signal would kill it by default, and the status would not be 0.
  ASSERT_TRUE(serving.waitForLine("http://127.0.0.1:"));
  serving.signal(SIGTERM);
  EXPECT_EQ(serving.finish(), 0);
  EXPECT_THAT(serving.err(), HasSubstr("gearbolt-services: offline,"));
}

}  // namespace
