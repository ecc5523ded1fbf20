/*
 * Keeps a map of text values in a JSON file between runs. Loading yields either the complete map
 * or an empty one, never a part of it. A file that cannot be read stays where it is, while one
 * with the wrong content is renamed out of the way. Saving writes and flushes a temporary file
 * first and renames it over the real one last, so the order of those steps is what protects the
 * earlier values.
 */
#include "services/remote_config/ActivatedValueStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/UserWarning.h"

namespace services::remote_config {
namespace {

// The saved file holds one object of text values; the answers it comes from are at most 1 MB.
constexpr eng::JsonLimits kStoreLimits{8 << 20, 8};

void logDamaged(const std::filesystem::path& file, const std::string& why) {
  eng::Log::write("Remote config: ignoring the saved values in " + file.string() + " (" + why +
                  "); starting with none");
}

// Saved values that cannot be used are moved out of the way, so that the next start finds no file
// rather than the same fault again; the file is kept beside it for a look.
void setAside(const std::filesystem::path& file, const std::string& why) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const auto base = file.string() + ".damaged-" + std::to_string(seconds);
  std::filesystem::path aside = base;
  std::error_code ec;
  // A second damaged file within the same second would get the same name, so a counter is added:
  // base, then base-2, base-3 and so on.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  std::filesystem::rename(file, aside, ec);
  if (ec)
    logDamaged(file, why + "; it could not be moved aside: " + ec.message());
  else
    logDamaged(file, why + "; moved it to " + aside.string());
}

void warnNotKept(const std::string& why) {
  eng::warnUser(eng::kDataDirWarning, "cannot save the remote configuration (" + why +
                                          "); the next start uses the values saved before");
}

// Writes all of text to a new file at path and flushes it to disk.
bool writeDurably(const std::filesystem::path& path, const std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  // write() may take fewer bytes than asked, so each round continues from done. A call interrupted
  // by a signal is simply repeated.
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
  // The flush has to come before the caller's rename; otherwise the new name could reach the disk
  // ahead of the data.
  const bool synced = ::fsync(fd) == 0;
  if (!synced) error = std::strerror(errno);
  // close() stands first in the condition so that the descriptor is released even when the flush
  // failed.
  return ::close(fd) == 0 && synced;
}

}  // namespace

std::map<std::string, std::string> ActivatedValueStore::load() const {
  std::map<std::string, std::string> values;
  std::error_code ec;
  if (file_.empty() || !std::filesystem::exists(file_, ec)) return values;
  nlohmann::json doc;
  std::string why;
  switch (eng::readJsonFile(file_, doc, why, kStoreLimits)) {
    case eng::JsonFileResult::Ok:
      break;
    case eng::JsonFileResult::Unreadable:
      logDamaged(file_, "cannot be read: " + why);
      return values;
    case eng::JsonFileResult::Invalid:
      setAside(file_, "not a JSON object");
      return values;
  }
  if (!doc.is_object()) {
    setAside(file_, "not a JSON object");
    return values;
  }
  const auto found = doc.find("values");
  if (found == doc.end() || !found->is_object()) {
    setAside(file_, "no \"values\" object");
    return values;
  }
  for (const auto& [key, value] : found->items()) {
    if (!value.is_string()) {
      setAside(file_, "the value of \"" + key + "\" is not a string");
      // One value of the wrong type rejects the whole file, so the entries gathered so far are
      // dropped and a fresh empty map is returned.
      return {};
    }
    values.emplace(key, value.get<std::string>());
  }
  return values;
}

bool ActivatedValueStore::save(const std::map<std::string, std::string>& values) const {
  // With no path there is nothing to write, which counts as success.
  if (file_.empty()) return true;
  std::error_code ec;
  // The error code is not checked here, because a directory that could not be made shows up as a
  // failure to open the temporary file.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  const nlohmann::json doc = {{"values", values}};
  // The temporary file sits in the same directory as the target, which lets rename() swap it in as
  // one step.
  auto temp = file_;
  temp += ".tmp";
  std::string error;
  // The replace handler substitutes invalid UTF-8 in a value; the default handler would throw from
  // dump() instead.
  if (!writeDurably(temp, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", error)) {
    eng::Log::write("Remote config: cannot save the activated values to " + temp.string() + ": " + error);
    warnNotKept(error);
    std::filesystem::remove(temp, ec);
    return false;
  }
  // Until this call succeeds the earlier file is untouched, so both failure branches only have to
  // remove the temporary one.
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    eng::Log::write("Remote config: cannot save the activated values to " + file_.string() + ": " +
                    ec.message());
    warnNotKept(ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace services::remote_config
