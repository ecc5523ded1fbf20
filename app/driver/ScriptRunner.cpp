/*
 * Turns script text into checked command lines and runs them against a host. Commands sit in one
 * process-wide registry; parsing strips comments, splits each line into words, finds the command
 * by its leading words and checks the argument count, so a malformed line is reported before
 * anything runs. Each parsed line keeps a pointer into that registry, which means registration
 * must be finished before parsing and stay unchanged until the run ends. Argument values are
 * checked later, by the commands themselves, using the strict number parsers here.
 */
#include "app/driver/ScriptRunner.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/core/FileRead.h"

namespace app {
namespace {

// Created on first use, so registration does not depend on the order in which static objects are
// initialised. Adding a command can move the elements and invalidate pointers that find() returned
// earlier.
std::vector<ScriptCommand>& registry() {
  static std::vector<ScriptCommand> commands;
  return commands;
}

std::vector<std::string> nameWords(const std::string& name) {
  std::vector<std::string> words;
  std::istringstream in(name);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Removes a '#' comment that is not inside quotes.
std::string stripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Skips the escaped character, so \" inside a quoted string does not end it and a later '#' is
    // still text.
    if (quoted && c == '\\') {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == '#' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Treats '\r' as blank too, which lets scripts with CRLF line endings parse like the others.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

}  // namespace

// Knows \n and \t; any other escaped character stands for itself, which covers \" and \\. A single
// backslash at the very end is kept.
std::string unescapeQuoted(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\' && i + 1 < body.size()) {
      const char n = body[++i];
      out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
    } else {
      out += body[i];
    }
  }
  return out;
}

// If given, starts receives the offset of each word's first character, its opening quote included.
// parse() uses it to cut unquoted text from the original line.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::vector<size_t>* starts) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (starts) starts->push_back(i);
    if (line[i] == '"') {
      size_t j = i + 1;
      std::string body;
      bool closed = false;
      for (; j < line.size(); ++j) {
        // Copies the pair undecoded, only so that \" does not close the string; unescapeQuoted()
        // then decodes the body once.
        if (line[j] == '\\' && j + 1 < line.size()) {
          body += line[j];
          body += line[++j];
        } else if (line[j] == '"') {
          closed = true;
          break;
        } else {
          body += line[j];
        }
      }
      if (!closed) return false;
      words.push_back(unescapeQuoted(body));
      // The word ends at the closing quote even with no blank after it, so "a"b gives the two
      // words a and b.
      i = j + 1;
    } else {
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
      words.push_back(line.substr(i, j - i));
      i = j;
    }
  }
  return true;
}

// The end check rejects trailing characters such as "5s", and isfinite rejects "inf", "nan" and
// overflow such as 1e999. An empty word needs its own test because strtod stops at its terminator,
// which looks like a full parse. The output is written even on failure.
bool parseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0' && std::isfinite(out);
}

// Base 10 only, so "1.5" and "0x10" fail at their first unparsed character. The range test comes
// before the cast, which would otherwise cut a larger long down to a wrong int.
bool parseInt(const std::string& s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// Both bounds are inclusive, and out keeps its old value on failure.
bool parseNumberIn(const std::string& s, double min, double max, double& out) {
  double v = 0;
  if (!parseNumber(s, v) || v < min || v > max) return false;
  out = v;
  return true;
}

bool parseIntIn(const std::string& s, int min, int max, int& out) {
  int v = 0;
  if (!parseInt(s, v) || v < min || v > max) return false;
  out = v;
  return true;
}

// The range must be checked while the value is still a double: 1e300 is finite there, but
// converting it to float would be undefined.
bool parseFloat(const std::string& s, float& out) {
  double v = 0;
  if (!parseNumberIn(s, -FLT_MAX, FLT_MAX, v)) return false;
  out = static_cast<float>(v);
  return true;
}

// A command with a name already registered replaces the earlier one in place, so a name has one
// entry and the last registration wins.
void ScriptCommands::add(ScriptCommand command) {
  for (auto& c : registry())
    if (c.name == command.name) {
      c = std::move(command);
      return;
    }
  registry().push_back(std::move(command));
}

const ScriptCommand* ScriptCommands::find(const std::vector<std::string>& words, size_t& wordsUsed) {
  const ScriptCommand* best = nullptr;
  size_t bestLen = 0;
  for (const auto& c : registry()) {
    const auto cw = nameWords(c.name);
    // Skips names no longer than the best match so far and names with more words than the line
    // has. For "expect scene Menu", "expect scene" beats any one-word "expect" whatever the order
    // of registration.
    if (cw.size() <= bestLen || cw.size() > words.size()) continue;
    bool match = true;
    for (size_t i = 0; i < cw.size() && match; ++i) match = cw[i] == words[i];
    if (match) {
      best = &c;
      bestLen = cw.size();
    }
  }
  wordsUsed = bestLen;
  return best;
}

// Read failures are reported with the full path, while parse errors and run failures show only the
// file name.
bool Script::load(const std::filesystem::path& file, std::string& error) {
  constexpr size_t kMaxScriptBytes = size_t{4} << 20;
  std::string text, why;
  if (!eng::readRegularFile(file, kMaxScriptBytes, text, why)) {
    error = file.string() + ": " + why;
    return false;
  }
  return parse(text, file.filename().string(), error);
}

// Stops at the first bad line and leaves the earlier ones in lines_, so run() should follow only a
// successful parse.
bool Script::parse(const std::string& text, const std::string& displayName, std::string& error) {
  name_ = displayName;
  lines_.clear();
  std::istringstream in(text);
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    // Counted before blank and comment lines are skipped, so messages give the line number an
    // editor shows.
    ++number;
    const std::string line = trim(stripComment(raw));
    if (line.empty()) continue;
    auto fail = [&](const std::string& message) {
      error = displayName;
      error += ":" + std::to_string(number) + ": ";
      error += message;
      return false;
    };
    std::vector<std::string> words;
    std::vector<size_t> starts;
    if (!splitWords(line, words, &starts)) return fail("unterminated quote in: " + line);
    size_t used = 0;
    const ScriptCommand* cmd = ScriptCommands::find(words, used);
    if (!cmd) return fail("unknown command: " + line);
    ScriptLine parsed{number, line, cmd, {}};
    const size_t argCount = words.size() - used;
    // Wraps around for a command with no arguments; the test of maxArgs below comes before its use
    // as an index.
    const size_t textWord = used + static_cast<size_t>(cmd->maxArgs) - 1;
    // For "pref string title Hello big world", one word is the name and maxArgs is 3, so textWord
    // is 3. The arguments become "string", "title" and "Hello big world", with inner spacing kept.
    // Text that starts with a quote takes the other branch, where words after the closing quote
    // count as extra arguments.
    if (cmd->lastIsText && cmd->maxArgs > 0 && argCount >= static_cast<size_t>(cmd->maxArgs) &&
        line[starts[textWord]] != '"') {
      // Unquoted text: the rest of the line from the text argument on, with its escapes.
      parsed.args.assign(words.begin() + static_cast<long>(used),
                         words.begin() + static_cast<long>(textWord));
      parsed.args.push_back(unescapeQuoted(line.substr(starts[textWord])));
    } else {
      parsed.args.assign(words.begin() + static_cast<long>(used), words.end());
    }
    const int n = static_cast<int>(parsed.args.size());
    if (n < cmd->minArgs || n > cmd->maxArgs) return fail("usage: " + cmd->usage);
    lines_.push_back(std::move(parsed));
  }
  return true;
}

int Script::run(ScriptHost& host, std::ostream& out, size_t* linesRun) const {
  // A new context for each run, so the log cursor starts at 0 again.
  ScriptContext context{host};
  size_t ran = 0;
  auto result = [&](int status) {
    if (linesRun) *linesRun = ran;
    return status;
  };
  for (const auto& line : lines_) {
    if (host.stopRequested()) return result(kStopped);
    // Counted before the command runs, so a failing line is included in linesRun.
    ++ran;
    std::string error;
    // An exception from a command becomes an ordinary failure that names the script line, instead
    // of ending the program.
    try {
      error = line.command->run(context, line.args);
    } catch (const std::exception& e) {
      error = std::string("failed with an exception: ") + e.what();
    }
    if (!error.empty()) {
      if (host.stopRequested()) return result(kStopped);  // cut short, not failed
      out << name_ << ":" << line.number << ": " << line.source << ": " << error << std::endl;
      return result(1);
    }
  }
  // A stop requested during the last command still yields kStopped, even though every line passed.
  return result(host.stopRequested() ? kStopped : 0);
}

}  // namespace app
