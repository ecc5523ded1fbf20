#pragma once
// The log file a player can attach to a report: every log line of the run, as written (rich-text
// tags kept), with the wall-clock time and the line's level, in <data dir>/gearbolt.log. The file is
// rotated at 1 MiB, keeping three older files (gearbolt.1.log … gearbolt.3.log). Warnings and
// errors reach the disk at once; other lines at the latest when the LogFile closes.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class LogFile {
 public:
  static constexpr std::size_t kMaxBytes = 1 << 20;
  static constexpr std::size_t kMaxFiles = 3;

  // Attaches a sink to the log; nullptr and the reason when the file cannot be opened.
  static std::unique_ptr<LogFile> open(const std::filesystem::path& dataDir, std::string& error);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void flush();

 private:
  struct Impl;
  LogFile(std::filesystem::path path, std::unique_ptr<Impl> impl);
  std::filesystem::path path_;
  std::unique_ptr<Impl> impl_;
  int sink_ = 0;
};

}  // namespace eng
