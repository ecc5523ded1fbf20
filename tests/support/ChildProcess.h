#pragma once
// Test support for kill tests: a forked child that is killed and reaped on every way out of the
// test, and a blocking read of one int a child reports through a pipe.
#include <csignal>
#include <cstddef>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gbtest {

struct Child {
  pid_t pid;
  int status = 0;
  bool reaped = false;
  int wait() {
    if (!reaped) ::waitpid(pid, &status, 0);
    reaped = true;
    return status;
  }
  ~Child() {
    if (reaped) return;
    ::kill(pid, SIGKILL);
    wait();
  }
};

// False at the end of the pipe (the child died or closed it).
inline bool readInt(int fd, int& value) {
  char* out = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = ::read(fd, out + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace gbtest
