/*
 * Proves that a directory is usable by really writing into it, since mode bits alone would not
 * show a read-only or full disk.
 */
#include "engine/platform/DataDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace eng {

std::string dataDirProblem(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return ec.message();
  const std::filesystem::path probe = dir / (".write-check-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  std::string problem;
  // The text is taken here because the close and unlink below may overwrite errno.
  if (::write(fd, "x", 1) != 1) problem = std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return problem;
}

}  // namespace eng
