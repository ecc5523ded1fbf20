#pragma once
// The engine's log, one line per call. The game writes plain lines (the game's log has a single
// level); the engine and the front-end mark the lines a player must see — a file or a setting that
// could not be used, a mode that loses data — as warnings or errors. Lines go to every attached
// sink in the order they were written; with no sink attached they go to stderr. Safe to call from
// any thread.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;
  using LevelSink = std::function<void(LogLevel level, std::string_view line)>;

  // Writes one line (a trailing newline is not needed).
  static void write(std::string_view line) { write(LogLevel::Info, line); }
  static void warn(std::string_view line) { write(LogLevel::Warning, line); }
  static void error(std::string_view line) { write(LogLevel::Error, line); }
  static void write(LogLevel level, std::string_view line);

  // Sinks are process-wide; the id returned removes the sink again. A sink runs under the log's
  // lock, so it must not write to the log itself. A plain Sink sees every line without its level.
  static int addSink(Sink sink);
  static int addLevelSink(LevelSink sink);
  static void removeSink(int id);
};

// Collects every line written while it lives; tests and the driver script read it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  // True when some captured line contains text.
  bool contains(std::string_view text) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int sink_ = 0;
};

}  // namespace eng
