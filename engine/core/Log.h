#pragma once
// The engine's log: one level, one line per call. Lines go to every attached sink in the order
// they were written; with no sink attached they go to stderr. Safe to call from any thread.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // Writes one line (a trailing newline is not needed).
  static void write(std::string_view line);

  // Sinks are process-wide; the id returned removes the sink again. A sink runs under the log's
  // lock, so it must not write to the log itself.
  static int addSink(Sink sink);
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
