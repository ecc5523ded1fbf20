// The command line: every number within its range, every named file usable, one line for what is
// wrong, and a script's own "# options:" lines applied under the command line's.
#include "app/Options.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "support/RuntimeFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// What one parse gives back. A status of app::kRunGame means the options are complete and the game
// may start; the tests below see 0 and 2 for a line that ends the program, with text holding what
// to print.
struct Parsed {
  int status = 0;
  app::Options options;
  std::string text;
};

// Plays the part of main: argv[0] is the program's name and the rest point into the strings of
// args, which outlive the call because the caller holds them. No null pointer closes the array, so
// the parser has to go by the count it is given. Each call starts from a new Options, so a field
// that no argument names shows its default.
Parsed parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"gearbolt"};
  for (const auto& a : args) argv.push_back(a.c_str());
  Parsed p;
  p.status = app::parseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.text);
  return p;
}

class OptionsTest : public ::testing::Test {
 protected:
  // Puts a file into the test's folder, replacing one of the same name. Binary mode keeps the
  // bytes as given, which matters for the size test below. The stream is a temporary that closes
  // at the end of its statement, so the text is on disk before the path is returned.
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path file = dir / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // googletest builds a new fixture object for each test, so this initializer runs once per test
  // and files of the same name, such as s.gbs, do not meet.
  fs::path dir = gbtest::freshTempDir();
};

TEST_F(OptionsTest, EveryOptionTakesItsValueInBothSpellings) {
  const fs::path script = write("s.gbs", "frames 1\n");
  const fs::path device = fs::path(GB_SOURCE_DIR) / "content/devices/low_battery.json";
  const fs::path json = write("values.json", "{\"a\": 1}");
  // Values come joined by "=" for some options and as the next word for others, and
  // --screenshot-after takes two words. The seed is 2^64 - 1, the largest a uint64_t holds; read
  // by way of a double it would round to 2^64 and no longer fit.
  const Parsed p = parse({"--headless",
                          "--data-dir=" + dir.string(),
                          "--seed",
                          "18446744073709551615",
                          "--dt=0.02",
                          "--seconds",
                          "2.5",
                          "--script",
                          script.string(),
                          "--scene=Demo",
                          "--menu",
                          "alternate",
                          "--autoplay-episode=2",
                          "--trace",
                          "--device",
                          device.string(),
                          "--ads-config",
                          json.string(),
                          "--ads-main-thread",
                          "--network=carrier",
                          "--services-mode",
                          "slow",
                          "--remote-config",
                          json.string(),
                          "--size=800x600",
                          "--safe-area",
                          "0,30.5,800,569.5",
                          "--screenshot-after",
                          "1.5",
                          "shot.png",
                          "--fps=30"});
  // An assertion, because after a refused line the field checks below would only bury the parser's
  // own message, which is printed here.
  ASSERT_EQ(p.status, app::kRunGame) << p.text;
  const app::Options& o = p.options;
  EXPECT_TRUE(o.headless && o.trace && o.autoplay && o.alternateMenu && o.adsCallbacksOnMainThread);
  EXPECT_EQ(o.dataDir, dir);
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  // 2.5 has an exact binary form, so plain equality holds; 0.02 above has none and is compared
  // with a tolerance of a few units in the last place.
  EXPECT_EQ(o.seconds, 2.5);
  // --frames and --seconds exclude each other, so a line that gives --seconds must leave this
  // optional empty.
  EXPECT_FALSE(o.frames);
  EXPECT_EQ(o.script, script);
  EXPECT_EQ(o.scene, "Demo");
  EXPECT_EQ(o.autoplayEpisode, 2);
  EXPECT_EQ(o.deviceFile, device);
  EXPECT_EQ(o.adsConfig, json);
  EXPECT_EQ(o.network, "carrier");
  EXPECT_EQ(o.servicesMode, "slow");
  EXPECT_EQ(o.remoteConfig, json);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  // Stops the test before the optional is read. The rectangle touches the window's lower edge
  // exactly: 30.5 + 569.5 = 600, the height set by --size, so a shared edge still counts as
  // inside.
  ASSERT_TRUE(o.safeArea);
  EXPECT_FLOAT_EQ(o.safeArea->y, 30.5f);
  EXPECT_FLOAT_EQ(o.safeArea->height, 569.5f);
  EXPECT_EQ(o.screenshotAfter, 1.5);
  EXPECT_EQ(o.screenshotFile, "shot.png");
  EXPECT_EQ(o.fps, 30);

  // No arguments is a valid line, and it shows the defaults.
  const Parsed d = parse({});
  ASSERT_EQ(d.status, app::kRunGame) << d.text;
  EXPECT_TRUE(d.options.dataDir.empty());  // chosen later (prepareDataDir)
  EXPECT_EQ(d.options.seed, 1u);
  EXPECT_EQ(d.options.frames, std::nullopt);
  // Zero frames is a real request and not the same as none: an empty optional never equals 0, so
  // this passes only if the value was stored.
  EXPECT_EQ(parse({"--frames", "0"}).options.frames, 0);
  EXPECT_EQ(parse({"--services", "http://127.0.0.1:8080"}).options.servicesUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(parse({"--seed", "3", "--seed", "4"}).options.seed, 4u);  // the last one wins
}

// Both flags end the program with status 0 and their answer in text, which sets them apart from
// the errors' status 2.
TEST_F(OptionsTest, HelpAndVersionPrintAndEnd) {
  for (const char* flag : {"--help", "-h"}) {
    const Parsed p = parse({flag});
    EXPECT_EQ(p.status, 0);
    for (const char* option :
         {"--headless", "--frames N", "--services URL", "--screenshot-after SECONDS FILE", "--fps N"})
      EXPECT_THAT(p.text, HasSubstr(option));
  }
  const Parsed v = parse({"--version"});
  EXPECT_EQ(v.status, 0);
  // MatchesRegex has to match the whole text, so the line is the name, three numbers with dots
  // between them and one newline, with nothing before or after.
  EXPECT_THAT(v.text, ::testing::MatchesRegex("gearbolt [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

// Each row of the table is a line that must be refused with status 2 and a single line of text.
// The files made first are each unusable for one reason, so a row shows which check refused it.
TEST_F(OptionsTest, AnUnusableCommandLineIsOneLineAndStatus2) {
  // Valid JSON that is too large: the value alone fills the limit and the nine characters around
  // it push the file past it.
  const fs::path big = write("big.json", "{\"a\": \"" + std::string(app::kMaxNamedFileBytes, 'x') + "\"}");
  // Ends right after the colon, so the value is missing.
  const fs::path broken = write("broken.json", "{\"a\": ");
  // Valid JSON, but its top level is an array where the options want an object.
  const fs::path list = write("list.json", "[1, 2]");
  // The brackets balance, so the text is well formed and only its depth can refuse it. A parser
  // that called itself for each level would need a stack 100000 calls deep.
  const fs::path deep =
      write("deep.json", "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  const fs::path json = write("values.json", "{}");
  // The JSON is sound and the type of one field is wrong, so this error has to come from reading
  // the device's values and must name the field.
  const fs::path badDevice = write("device.json", "{\"batteryLevel\": \"full\"}");
  const fs::path noFile = dir / "missing.json";
  const std::string pipe = (dir / "pipe").string();
  // A pipe that nobody writes to. An ordinary open for reading would wait for a writer and hang
  // the test, so the kind of file has to be checked before it is opened. /dev/zero in the table is
  // similar: reading it never reaches an end.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Many rows sit one step past a limit: 18446744073709551616 is 2^64, 1000000001 frames is one
  // too many, and a safe area 1281 wide is one pixel more than the default window. The row with
  // --size 640x480 shows that the safe area is measured against the window asked for and not the
  // default.
  struct Case {
    std::vector<std::string> args;
    // A part of the expected text, not all of it. The first row for an option tends to spell out
    // the range and the value found, and later rows repeat just the start. It is a std::string
    // because some rows build it from the temporary folder's path.
    std::string message;
  } cases[] = {
      // numbers
      {{"--frames", "inf"},
       "--frames: expected a whole number of frames from 0 to 1000000000, found \"inf\""},
      {{"--frames", "1e300"}, "--frames: expected a whole number"},
      {{"--frames", "2.7"}, "--frames: expected a whole number"},
      {{"--frames", "-1"}, "--frames: expected a whole number"},
      {{"--frames", "1000000001"}, "--frames: expected a whole number"},
      {{"--frames", " 5"}, "--frames: expected a whole number"},
      {{"--frames="}, "--frames"},
      {{"--seconds", "inf"}, "--seconds: expected a number of seconds from 0 to 1000000, found \"inf\""},
      {{"--seconds", "nan"}, "--seconds: expected"},
      {{"--seconds", "-0.5"}, "--seconds: expected"},
      {{"--seconds", "0x10"}, "--seconds: expected"},
      {{"--seed", "1e30"}, "--seed: expected a whole number from 0 to 18446744073709551615, found \"1e30\""},
      {{"--seed", "18446744073709551616"}, "--seed: expected"},
      {{"--seed", "-1"}, "--seed: expected"},
      {{"--seed", "010x"}, "--seed: expected"},
      {{"--dt", "1e300"}, "--dt: expected a step in seconds from 0.0001 to 1, found \"1e300\""},
      {{"--dt", "0"}, "--dt: expected"},
      {{"--dt", "1/60"}, "--dt: expected"},
      {{"--autoplay-episode", "4"}, "--autoplay-episode: expected an episode from 1 to 3, found \"4\""},
      {{"--autoplay-episode", "1.0"}, "--autoplay-episode: expected"},
      {{"--size", "100x100junk"}, "--size: expected WIDTHxHEIGHT"},
      {{"--size", "100x"}, "--size: expected WIDTHxHEIGHT"},
      {{"--size", "63x100"}, "--size: expected WIDTHxHEIGHT"},
      {{"--size", "99999999999x100"}, "--size: expected WIDTHxHEIGHT"},
      {{"--size", "100x100x100"}, "--size: expected WIDTHxHEIGHT"},
      {{"--safe-area", "nan,nan,1,1"}, "--safe-area: expected X,Y,W,H"},
      {{"--safe-area", "0,0,1"}, "--safe-area: expected X,Y,W,H"},
      {{"--safe-area", "0,0,0,10"}, "--safe-area: expected X,Y,W,H"},
      {{"--safe-area", "-5,0,10,10"}, "--safe-area: expected X,Y,W,H"},
      {{"--safe-area", "0,0,1e30,10"}, "--safe-area: expected X,Y,W,H"},
      {{"--safe-area", "0,0,1281,720"}, "--safe-area: expected a rectangle inside the 1280x720 window"},
      {{"--size", "640x480", "--safe-area", "0,0,1280,720"}, "inside the 640x480 window"},
      {{"--screenshot-after", "inf", "a.png"}, "--screenshot-after: expected a number of seconds"},
      {{"--screenshot-after", "1"}, "--screenshot-after"},
      {{"--screenshot-after", "1", "a.png", "--screenshot-after", "2"}, "--screenshot-after"},
      {{"--fps", "0"}, "--fps: expected frames per second from 1 to 1000, found \"0\""},
      {{"--fps", "1001"}, "--fps: expected"},
      {{"--fps", "60.5"}, "--fps: expected"},
      // words
      {{"--menu", "other"}, "--menu: expected main or alternate, found \"other\""},
      {{"--services-mode", "fast"}, "--services-mode: expected online, offline, slow, throttled or failing"},
      {{"--network", "wifi"}, "--network: expected none, carrier or lan, found \"wifi\""},
      {{"--scene", ""}, "--scene: expected a scene name"},
      // the services address
      {{"--services", "http://127.0.0.1@192.0.2.1:80"}, "has user information before the host"},
      {{"--services", "http://localhost.example.org"}, "is not on this machine"},
      {{"--services", "http://127.0.0.1:99999"}, "is not a valid URL"},
      // files
      {{"--remote-config", dir.string()}, "--remote-config: " + dir.string() + ": is a directory"},
      {{"--remote-config", "/dev/zero"}, "--remote-config: /dev/zero: is not a regular file"},
      {{"--remote-config", noFile.string()}, "No such file or directory"},
      {{"--remote-config", big.string()}, "is larger than 4 MiB"},
      {{"--remote-config", broken.string()}, "is not valid JSON"},
      {{"--remote-config", list.string()}, "is not a JSON object"},
      {{"--remote-config", deep.string()}, "is not valid JSON (or nests deeper than"},
      {{"--ads-config", deep.string()}, "is not valid JSON (or nests deeper than"},
      {{"--script", "/dev/zero"}, "--script: /dev/zero: is not a regular file"},
      {{"--script", dir.string()}, "is a directory"},
      {{"--script", pipe}, "is not a regular file"},
      {{"--script", noFile.string()}, "No such file or directory"},
      {{"--device", noFile.string()}, "--device: "},
      {{"--device", badDevice.string()}, "batteryLevel"},
      {{"--device", "/dev/zero"}, "is not a regular file"},
      {{"--ads-config", noFile.string()}, "--ads-config: "},
      {{"--ads-config", broken.string()}, "is not valid JSON"},
      {{"--data-dir", broken.string()}, "--data-dir: " + broken.string() + ": is not a folder"},
      // the shape of the line
      {{"--bogus"}, "The following argument was not expected: --bogus (run gearbolt --help for the options)"},
      {{"stray"}, "not expected: stray"},
      {{"--frames"}, "--frames"},
      {{"--frames", "10", "--seconds", "1"}, "--frames excludes --seconds"},
      {{"--services", "http://127.0.0.1:1", "--services-mode", "slow"},
       "--services excludes --services-mode"},
      {{"--services", "http://127.0.0.1:1", "--remote-config", json.string()},
       "--services excludes --remote-config"},
  };
  // The first argument labels a failure, so a row needs at least one.
  for (const auto& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.status, 2) << c.args[0];
    EXPECT_THAT(p.text, HasSubstr(c.message)) << c.args[0];
    // The message carries no newline, not even at its end, so the caller can print it as one line.
    EXPECT_THAT(p.text, Not(HasSubstr("\n"))) << c.args[0];
  }
}

// Options written in a script act as if they stood before the command line's: they fill in what
// the command line leaves out and lose where both name the same option.
TEST_F(OptionsTest, AScriptsOwnOptionsComeBeforeTheCommandLines) {
  // The space in the name is the point: @SCRIPT_DIR@ must stay within one argument, where
  // splitting the line after putting the folder in would cut the path in two.
  const fs::path sub = dir / "my scripts";
  fs::create_directories(sub);
  std::ofstream(sub / "ads.json") << "{}";
  // Option lines count wherever they stand, also after a command. The last line lacks the space
  // after "#", so it is a plain comment; taken as options, its --frames value would make the whole
  // parse fail.
  std::ofstream(sub / "s.gbs") << "# options: --scene Demo --ads-config @SCRIPT_DIR@/ads.json\n"
                                  "frames 1\n"
                                  "# options: --seed 7 --trace\n"
                                  "#options: --frames not-an-option-line\n";
  const std::string script = (sub / "s.gbs").string();
  // The command line names neither scene, seed, trace nor ads file, so those can only have come
  // from the script, while --headless can only have come from here.
  const Parsed p = parse({"--headless", "--script", script});
  ASSERT_EQ(p.status, app::kRunGame) << p.text;
  EXPECT_EQ(p.options.scene, "Demo");
  EXPECT_EQ(p.options.adsConfig, sub / "ads.json");  // the folder may hold spaces
  EXPECT_EQ(p.options.seed, 7u);
  EXPECT_TRUE(p.options.trace && p.options.headless);
  EXPECT_EQ(p.options.script, script);

  const Parsed over = parse({"--script=" + script, "--scene", "MainMenu", "--seed=9"});
  ASSERT_EQ(over.status, app::kRunGame) << over.text;
  EXPECT_EQ(over.options.scene, "MainMenu");
  EXPECT_EQ(over.options.seed, 9u);

  // Errors in a script's options point back to the script. The unterminated quote is reported at
  // s2.gbs:2 because the blank line before it is counted.
  struct Case {
    const char* lines;
    const char* message;
  } bad[] = {
      {"# options: --frames 2.7\n", "(its \"# options:\" lines): --frames: expected a whole number"},
      {"# options: --script other.gbs\n", "s2.gbs:1: a script's options cannot name another script"},
      {"# options: --script=other.gbs\n", "cannot name another script"},
      {"\n# options: --scene \"Demo\n", "s2.gbs:2: unterminated quote"},
      {"# options: --ads-config @SCRIPT_DIR@/missing.json\n", "missing.json: No such file or directory"},
  };
  for (const auto& c : bad) {
    // Opening the stream empties the file, so each case sees just its own lines.
    std::ofstream(sub / "s2.gbs") << c.lines;
    const Parsed b = parse({"--script", (sub / "s2.gbs").string()});
    EXPECT_EQ(b.status, 2) << c.lines;
    EXPECT_THAT(b.text, HasSubstr(c.message)) << c.lines;
  }
  // A script's --frames with the command line's --seconds is the conflict it reads as.
  std::ofstream(sub / "s3.gbs") << "# options: --frames 5\n";
  // Giving the same option twice overrides it, but two options that exclude each other are refused
  // even when they come from different places.
  EXPECT_EQ(parse({"--script", (sub / "s3.gbs").string(), "--seconds", "1"}).status, 2);
}

// prepareDataDir picks the folder when the line named none: a new empty one for a script, the
// default one for ordinary play. A script therefore neither sees nor changes the player's own
// data.
TEST_F(OptionsTest, AScriptWithoutADataDirGetsAFreshOne) {
  const fs::path script = write("s.gbs", "frames 1\n");
  app::Options withScript = parse({"--script", script.string()}).options;
  std::string note, error;
  ASSERT_TRUE(app::prepareDataDir(withScript, note, error)) << error;
  EXPECT_TRUE(fs::is_directory(withScript.dataDir));
  EXPECT_TRUE(fs::is_empty(withScript.dataDir));
  EXPECT_NE(withScript.dataDir, app::defaultDataDir());
  // The note tells the user where the new folder is, since its name was not chosen by them.
  EXPECT_THAT(note, HasSubstr(withScript.dataDir.string()));
  // The same script prepared again must get another folder, so nothing saved by one run reaches
  // the next.
  app::Options again = parse({"--script", script.string()}).options;
  ASSERT_TRUE(app::prepareDataDir(again, note, error)) << error;
  EXPECT_NE(again.dataDir, withScript.dataDir);
  // prepareDataDir made both folders, so the test removes them itself.
  fs::remove_all(withScript.dataDir);
  fs::remove_all(again.dataDir);

  app::Options named = parse({"--script", script.string(), "--data-dir", dir.string()}).options;
  // The note still holds the text of the earlier calls; emptied here, it shows that a named folder
  // adds none.
  note.clear();
  ASSERT_TRUE(app::prepareDataDir(named, note, error));
  EXPECT_EQ(named.dataDir, dir);
  EXPECT_EQ(note, "");

  // Neither a script nor a folder is given. The note was just seen to be empty, so it needs no
  // clearing before the check below.
  app::Options play = parse({}).options;
  ASSERT_TRUE(app::prepareDataDir(play, note, error));
  EXPECT_EQ(play.dataDir, app::defaultDataDir());
  EXPECT_EQ(note, "");
}

}  // namespace
