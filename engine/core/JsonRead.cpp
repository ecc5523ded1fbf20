#include "engine/core/JsonRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace eng {
namespace {

struct TooDeep {};

template <class Json>
bool parseLimited(std::string_view text, Json& out, const JsonLimits& limits) {
  out = Json(nlohmann::detail::value_t::discarded);
  if (text.size() > limits.maxBytes) return false;
  // The callback sees each container as it opens, with the number already open: the parse stops
  // there, before anything deeper is built.
  const int maxDepth = limits.maxDepth;
  auto guard = [maxDepth](int depth, nlohmann::json::parse_event_t event, Json&) {
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    Json doc = Json::parse(text.begin(), text.end(), guard, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return false;
    out = std::move(doc);
    return true;
  } catch (...) {  // TooDeep, or memory running out on a document within the size limit
    return false;
  }
}

}  // namespace

bool parseJson(std::string_view text, nlohmann::json& out, const JsonLimits& limits) {
  return parseLimited(text, out, limits);
}

bool parseJson(std::string_view text, nlohmann::ordered_json& out, const JsonLimits& limits) {
  return parseLimited(text, out, limits);
}

JsonFileResult readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& why,
                            const JsonLimits& limits) {
  out = nlohmann::json(nlohmann::json::value_t::discarded);
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as not regular.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = std::strerror(errno);
    return JsonFileResult::Unreadable;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = S_ISDIR(info.st_mode) ? "a directory, not a file" : "not a regular file";
    ::close(fd);
    return JsonFileResult::Unreadable;
  }
  std::string text;
  const std::size_t cap = limits.maxBytes + 1;  // one byte more tells a file over the limit
  text.resize(std::min<std::size_t>(cap, static_cast<std::size_t>(info.st_size) + 1));
  std::size_t done = 0;
  while (done < cap) {
    if (done == text.size()) text.resize(std::min(cap, text.size() * 2 + 4096));
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return JsonFileResult::Unreadable;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(done);
  return parseJson(text, out, limits) ? JsonFileResult::Ok : JsonFileResult::Invalid;
}

}  // namespace eng
