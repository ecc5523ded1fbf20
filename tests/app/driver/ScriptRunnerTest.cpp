/*
 * Runs short driver scripts against a nearly empty scene and checks the exit status, the printed
 * text and what is left in the prefs, the log and the clock. The fixture is the runtime and the
 * script's host at once, so frames a script asks for are stepped here and counted in framesRun.
 * Text is parsed as a whole before a command runs: a parse error gives -1, a command that fails
 * gives 1 and ends the script. Each run replaces out, while framesRun adds up over the runs of a
 * test.
 */
#include "app/driver/ScriptRunner.h"

#include <sstream>

#include "app/driver/ScriptTestHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"

namespace {

class ScriptTest : public gbtest::ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    app::ScriptCommands::addBuiltins();
    loadScene("Empty", [] { eng::SceneObject::create("Root"); });
  }
};

TEST_F(ScriptTest, ParseErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"# comment\n\nfly away\n", "t.gbs:3: unknown command: fly away"},
      {"wait\n", "t.gbs:1: usage: wait SECONDS"},
      {"frames 1 2\n", "t.gbs:1: usage: frames N"},
      {"expect text A \"unterminated\n", "t.gbs:1: unterminated quote"},
      {"expect sky blue\n", "t.gbs:1: unknown command: expect sky blue"},
  };
  for (const auto& c : cases) {
    app::Script script;
    std::string error;
    EXPECT_FALSE(script.parse(c.text, "t.gbs", error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
}

TEST_F(ScriptTest, TextArgumentsQuotedOrRestOfLine) {
  eng::Prefs::setString("a", "two words");
  eng::Prefs::setString("b", "line1\nline2 # not a comment");
  eng::Prefs::setString("c", "say \"hi\"");
  // C++ turns \\n into a backslash and an n, which the script's quoted text turns into a newline.
  // Inside quotes "#" is kept; without quotes the comment and the spaces before it are dropped.
  EXPECT_EQ(run("expect pref string a two words   # trailing comment\n"
                "expect pref string b \"line1\\nline2 # not a comment\"\n"
                "expect pref string c \"say \\\"hi\\\"\"\n"),
            0)
      << out;
}

TEST_F(ScriptTest, CommandsBeforeTheFirstWaitActBeforeTheFirstFrame) {
  EXPECT_EQ(run("pref int Coins 1000\nexpect pref int Coins 1000\nwait 1\nframes 3\n"), 0) << out;
  // wait 1 is 60 frames at the fixed step, and frames 3 brings it to 63.
  EXPECT_EQ(framesRun, 63);
  EXPECT_EQ(rt().clock().frameCount, 63);
}

TEST_F(ScriptTest, FirstFailureStopsTheRunAndSaysWhatWasFound) {
  eng::Prefs::setInt("Coins", 5);
  EXPECT_EQ(run("frames 1\nexpect pref int Coins 7\nframes 100\n"), 1);
  EXPECT_EQ(out, "t.gbs:2: expect pref int Coins 7: expected Coins = 7, found 5\n");
  EXPECT_EQ(framesRun, 1);  // nothing after the failing line ran

  EXPECT_EQ(run("expect scene MainMenu\n"), 1);
  EXPECT_NE(out.find("expected scene \"MainMenu\", found \"Empty\""), std::string::npos) << out;
  EXPECT_EQ(run("expect active Root/Missing\n"), 1);
  EXPECT_NE(out.find("found none"), std::string::npos) << out;
}

TEST_F(ScriptTest, ExpectLogMatchesInOrder) {
  eng::Log::write("first thing");
  eng::Log::write("second thing");
  EXPECT_EQ(run("expect log first\nexpect log second\n"), 0) << out;
  EXPECT_EQ(run("expect log second\nexpect log first\n"), 1);
  EXPECT_NE(out.find("t.gbs:2:"), std::string::npos) << out;
}

TEST_F(ScriptTest, RestartKeepsPrefsAndReloadsNothingElse) {
  EXPECT_EQ(run("pref float MusicVolume 0\nrestart\nexpect pref float MusicVolume 0\n"), 0) << out;
}

TEST_F(ScriptTest, BadArgumentsAreFailures) {
  // These lines parse, so the status is 1 and not -1: the values are judged when the command runs.
  EXPECT_EQ(run("axis Sideways 1\n"), 1);
  EXPECT_NE(out.find("expected an axis"), std::string::npos) << out;
  EXPECT_EQ(run("key Banana\n"), 1);
  EXPECT_EQ(run("focus maybe\n"), 1);
  EXPECT_EQ(run("load Nowhere\n"), 1);
  EXPECT_NE(out.find("no scene named \"Nowhere\""), std::string::npos) << out;
  EXPECT_EQ(run("screenshot shot.png\n"), 1);
  EXPECT_NE(out.find("no window"), std::string::npos) << out;
}

TEST_F(ScriptTest, NumbersOutsideTheirRangeAreFailuresThatRunNothing) {
  // 2147483648 is one more than an int holds, and 1e39 is beyond a float's largest value, about
  // 3.4028e38.
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"wait 1e300", "expected a number of seconds from 0 to 86400, found 1e300"},
      {"wait 86401", "from 0 to 86400"},
      {"wait -1", "from 0 to 86400"},
      {"wait inf", "from 0 to 86400"},
      {"wait nan", "from 0 to 86400"},
      {"frames 2.5", "expected a number of frames"},
      {"frames 99999999999", "expected a number of frames"},
      {"frames -1", "expected a number of frames"},
      {"drag Root 1e300", "expected a number of pixels"},
      {"slider Root 1e39", "expected a slider value"},
      {"axis Horizontal 1e300", "expected an axis value"},
      {"axis Horizontal nan", "expected an axis value"},
      {"pref float K 1e39", "expected a float value"},
      {"pref int K 2147483648", "expected an int value"},
      {"pref int K 1.5", "expected an int value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(std::string(c.line) + "\n"), 1) << c.line;
    EXPECT_NE(out.find(c.error), std::string::npos) << c.line << " -> " << out;
  }
  // Covers the whole table: no refused line ran a frame or, below, stored the key.
  EXPECT_EQ(framesRun, 0);
  EXPECT_FALSE(eng::Prefs::hasKey("K"));
  // Values at the edge pass: zero is a valid wait, and 3.4e38 still fits a float.
  EXPECT_EQ(run("wait 0\nframes 0\npref float K 3.4e38\n"), 0) << out;
}

}  // namespace
