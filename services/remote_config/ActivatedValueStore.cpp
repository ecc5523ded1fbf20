#include "services/remote_config/ActivatedValueStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace services::remote_config {
namespace {

void logDamaged(const std::filesystem::path& file, const std::string& why) {
  eng::Log::write("Remote config: ignoring the saved values in " + file.string() + " (" + why +
                  "); starting with none");
}

// Writes all of text to a new file at path and flushes it to disk.
bool writeDurably(const std::filesystem::path& path, const std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  if (!synced) error = std::strerror(errno);
  return ::close(fd) == 0 && synced;
}

}  // namespace

std::map<std::string, std::string> ActivatedValueStore::load() const {
  std::map<std::string, std::string> values;
  std::error_code ec;
  if (file_.empty() || !std::filesystem::exists(file_, ec)) return values;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    logDamaged(file_, "cannot be read");
    return values;
  }
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    logDamaged(file_, "not a JSON object");
    return values;
  }
  const auto found = doc.find("values");
  if (found == doc.end() || !found->is_object()) {
    logDamaged(file_, "no \"values\" object");
    return values;
  }
  for (const auto& [key, value] : found->items()) {
    if (!value.is_string()) {
      logDamaged(file_, "the value of \"" + key + "\" is not a string");
      return {};
    }
    values.emplace(key, value.get<std::string>());
  }
  return values;
}

bool ActivatedValueStore::save(const std::map<std::string, std::string>& values) const {
  if (file_.empty()) return true;
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  const nlohmann::json doc = {{"values", values}};
  auto temp = file_;
  temp += ".tmp";
  std::string error;
  if (!writeDurably(temp, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", error)) {
    eng::Log::write("Remote config: cannot save the activated values to " + temp.string() + ": " + error);
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    eng::Log::write("Remote config: cannot save the activated values to " + file_.string() + ": " +
                    ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace services::remote_config
