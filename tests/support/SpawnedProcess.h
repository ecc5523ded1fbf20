#pragma once
// Test support for tests that run one of the project's executables and read what it prints.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace gbtest {

inline std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An executable started with args, stdout on a pipe, stderr in dir/stderr.txt, headless (no
// display), with HOME, XDG_DATA_HOME and TMPDIR inside dir; killed on every way out.
class SpawnedProcess {
 public:
  SpawnedProcess(const std::string& exe, const std::vector<std::string>& args,
                 const std::filesystem::path& dir)
      : stderrFile_(dir / "stderr.txt") {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"DISPLAY=",
                                 "WAYLAND_DISPLAY=",
                                 "SDL_AUDIODRIVER=dummy",
                                 "HOME=" + (dir / "home").string(),
                                 "XDG_DATA_HOME=" + (dir / "xdg").string(),
                                 "TMPDIR=" + dir.string()};
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=") && !v.starts_with("HOME=") &&
          !v.starts_with("XDG_DATA_HOME=") && !v.starts_with("TMPDIR=") && !v.starts_with("SDL_AUDIODRIVER="))
        env.push_back(v);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~SpawnedProcess() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      finish();
    }
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads stdout until a line containing text has come (false at the end of the output).
  bool waitForLine(const std::string& text) {
    for (;;) {
      size_t from = 0;
      for (size_t nl; (nl = stdout_.find('\n', from)) != std::string::npos; from = nl + 1)
        if (stdout_.substr(from, nl - from).find(text) != std::string::npos) return true;
      if (!readSome()) return false;
    }
  }
  void signal(int sig) { ::kill(pid_, sig); }
  // Reads the rest of stdout and reaps the process; its exit status (-1 when a signal ended it).
  int finish() {
    while (readSome()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& out() const { return stdout_; }
  std::string err() const { return readAll(stderrFile_); }

 private:
  bool readSome() {
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    stdout_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  std::filesystem::path stderrFile_;
  pid_t pid_ = -1;
  int out_ = -1;
  bool reaped_ = false;
  std::string stdout_;
};

}  // namespace gbtest
