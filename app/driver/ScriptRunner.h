#pragma once
// Driver scripts: one command a line, '#' starts a comment. The runner checks every line before
// running any, then runs them in order against a ScriptHost; the first failing command stops the
// run with one line naming the script line, what was expected and what was found.
//
// Commands are registered by name; a name may be several words ("expect scene"), and the longest
// registered name that starts a line wins. Layers above the engine add their own commands with
// ScriptCommands::add() at start-up.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace eng {
class Runtime;
class WindowFrontEnd;
}  // namespace eng

namespace services {
class ServicesEmulator;
}

namespace app {

// What a script drives: the running app.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual eng::Runtime& runtime() = 0;
  virtual void runFrames(int frames) = 0;
  virtual double fixedDt() const = 0;
  virtual void restart() = 0;
  // Writes a PNG of what the window shows; returns an error text, empty on success.
  virtual std::string screenshot(const std::filesystem::path& file) = 0;
  // Every log line of the run so far.
  virtual std::vector<std::string> logLines() const = 0;
  // The window, in window mode.
  virtual eng::WindowFrontEnd* window() { return nullptr; }
  // The services emulator this run started in its own process (none with --services URL).
  virtual services::ServicesEmulator* emulator() { return nullptr; }
  // The run was asked to stop (a signal): the script stops after the command under way.
  virtual bool stopRequested() const { return false; }
};

// State a command may keep between lines of one run.
struct ScriptContext {
  ScriptHost& host;
  size_t logCursor = 0;  // lines before this index were passed by an earlier `expect log`
};

struct ScriptCommand {
  std::string name;  // words separated by single spaces
  std::string usage;
  int minArgs = 0;
  int maxArgs = 0;
  // The last argument is text: a quoted string (with \n, \" and \\), or else the rest of the line.
  bool lastIsText = false;
  // Returns an error ("expected X, found Y"), empty on success.
  std::function<std::string(ScriptContext&, const std::vector<std::string>& args)> run;
};

class ScriptCommands {
 public:
  static void add(ScriptCommand command);
  static const ScriptCommand* find(const std::vector<std::string>& words, size_t& wordsUsed);
  // The engine-level commands every run has (wait, frames, click, expect ..., screenshot).
  static void addBuiltins();
  // The window's commands: `tap X Y` (a real pointer press and release at window pixel X,Y) and
  // `expect pixel X Y R G B [TOLERANCE]` (a pixel of the last presented frame, 0-255 per channel).
  static void addWindowCommands();
  // The platform services' commands: network, services, remote, ad, expect ad|banner|event.
  static void addServiceCommands();
  // The game's ad commands: `inspector` (toggles the ad inspector overlay) and
  // `expect inspector TEXT` (its report contains TEXT).
  static void addAdCommands();
};

struct ScriptLine {
  int number = 0;
  std::string source;
  const ScriptCommand* command = nullptr;
  std::vector<std::string> args;
};

class Script {
 public:
  // Parses and checks every line; on failure returns false with "file:line: message".
  bool load(const std::filesystem::path& file, std::string& error);
  bool parse(const std::string& text, const std::string& displayName, std::string& error);
  static constexpr int kStopped = -1;
  // Runs every line; returns 0 when all passed, 1 at the first failure (reported on out), or
  // kStopped when the host asked to stop before the script's end. linesRun, when given, is the
  // number of lines that ran (the failing or stopped one included).
  int run(ScriptHost& host, std::ostream& out, size_t* linesRun = nullptr) const;
  size_t size() const { return lines_.size(); }

 private:
  std::string name_;
  std::vector<ScriptLine> lines_;
};

// Splits a line into words: whitespace-separated, "quoted strings" as one word (unescaped).
// Returns false for an unterminated quote.
bool splitWords(const std::string& line, std::vector<std::string>& words,
                std::vector<size_t>* starts = nullptr);
std::string unescapeQuoted(const std::string& quotedBody);
// Strict argument parsing for commands: the whole word must be a finite number / a 32-bit int.
bool parseNumber(const std::string& word, double& out);
bool parseInt(const std::string& word, int& out);
// The same within [min, max].
bool parseNumberIn(const std::string& word, double min, double max, double& out);
bool parseIntIn(const std::string& word, int min, int max, int& out);
// A number a float holds (finite, at most FLT_MAX in size).
bool parseFloat(const std::string& word, float& out);

}  // namespace app
