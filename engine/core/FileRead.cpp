/*
 * Loads a file whole through POSIX calls, settling its kind and size before reading any of it. The
 * checks run on the open descriptor, so they describe the very file that is read even if the path
 * is replaced meanwhile. Bytes gather in a local buffer that is handed over only at the end, which
 * leaves the caller's string alone on failure.
 */
#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace eng {

std::string byteSizeText(std::size_t bytes) {
  // Only exact multiples get the larger unit: 4194304 gives "4 MiB", but 1536 stays "1536 bytes".
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text,
                     std::string& why) {
  // Non-blocking, so that opening a named pipe with no writer returns at once.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "is a directory";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file";
    return false;
  }
  const std::string tooLarge = "is larger than " + byteSizeText(maxBytes);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    why = tooLarge;
    return false;
  }
  std::string out;
  // One byte more than the file's size shows a file that grew meanwhile (up to the limit).
  out.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  while (got <= maxBytes) {
    // Reached when the file outgrew its first size. The cap of maxBytes + 1 leaves room for the
    // one byte that proves it too large.
    if (got == out.size()) out.resize(std::min(out.size() * 2, maxBytes + 1));
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) {
    why = tooLarge;
    return false;
  }
  out.resize(got);
  text = std::move(out);
  return true;
}

}  // namespace eng
