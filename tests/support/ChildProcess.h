#pragma once
// Test support for kill tests: a child process that reports each acknowledged step through a
// pipe and is killed with SIGKILL in the middle of its work.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstddef>

namespace gbtest {

// A forked child that is killed and reaped on every way out of the test.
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

// One value of trivially copyable type T from fd; false at the end of the pipe.
template <class T>
bool readValue(int fd, T& value) {
  char* out = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = ::read(fd, out + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// The child's side: reports one step; ends the child when the parent is gone.
template <class T>
void report(int fd, const T& value) {
  if (::write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) ::_exit(1);
}

// Forks a child that runs work(fd), writing one Report per acknowledged step with report(), and
// then exits. The parent hands every report to seen() and kills the child after killAfter of them.
// Returns the child's wait status, or -1 when no child could be started.
template <class Report, class Work, class Seen>
int runUntilKilled(int killAfter, Work work, Seen seen) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::close(fds[0]);
    work(fds[1]);
    ::_exit(0);
  }
  Child child{pid};
  ::close(fds[1]);
  Report value{};
  for (int count = 1; readValue(fds[0], value); ++count) {
    seen(value);
    if (count == killAfter) ::kill(pid, SIGKILL);
  }
  ::close(fds[0]);
  return child.wait();
}

inline bool killedBySigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

}  // namespace gbtest
