#pragma once
// The activated remote-configuration values of earlier runs: one small JSON file,
// {"values": {"KEY": "VALUE", ...}}, replaced as a whole by each save (written to a temporary file
// beside it, flushed to disk, then renamed over it), so a run killed mid-save leaves the earlier
// file intact. An empty path keeps nothing.
#include <filesystem>
#include <map>
#include <string>

namespace services::remote_config {

class ActivatedValueStore {
 public:
  explicit ActivatedValueStore(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& file() const { return file_; }
  // The values saved last. No file (a first run): none, silently. A file that cannot be read or
  // is damaged: none, with a log line naming the file; the file is left as it is (the next save
  // replaces it).
  std::map<std::string, std::string> load() const;
  // Replaces the saved values; false, with a log line, when the file cannot be written.
  bool save(const std::map<std::string, std::string>& values) const;

 private:
  std::filesystem::path file_;
};

}  // namespace services::remote_config
