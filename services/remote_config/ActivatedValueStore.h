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
  // The values saved last. No file (a first run): none, silently. A file that cannot be read:
  // none, with a log line naming the file, left as it is. A damaged file (not such an object,
  // too large or too deeply nested): none, with a log line, and the file is renamed to
  // "<file>.damaged-<unix time>[-n]", so the next start begins clean.
  std::map<std::string, std::string> load() const;
  // Replaces the saved values; false, with a log line, when the file cannot be written.
  bool save(const std::map<std::string, std::string>& values) const;

 private:
  std::filesystem::path file_;
};

}  // namespace services::remote_config
