// Boot to the first frame: the real gearbolt executable started as a headless run is
// (`gearbolt --headless --frames 1`) on a fresh data directory, its output thrown away. One
// iteration is one whole process, from exec to exit: loading the executable and its libraries,
// starting the services emulator, opening the preference store, the content and the first frame.
// Its time is the child's CPU (user + system, from wait4), not the wall clock, so the figure
// holds on a loaded machine.
//   BM_BootToFirstFrame   the manual time is the child's CPU per run; counters cpu_ms (the mean)
//                         and min_cpu_ms (the quickest run)
// The bar is 50 ms of CPU, measured pinned to 2 cores: taskset -c 2,3 ./dev bench Boot.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double cpuSeconds(const rusage& u) {
  auto seconds = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// Runs the game once with args; its CPU seconds, or a negative value when it did not exit with 0.
double runGame(const std::vector<std::string>& args) {
  std::vector<std::string> all{GB_GEARBOLT_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return cpuSeconds(usage);
}

void BM_BootToFirstFrame(benchmark::State& state) {
  state.SetLabel("bar 50 ms of process CPU");
  std::string root = (fs::temp_directory_path() / "gearbolt-boot-XXXXXX").string();
  if (!::mkdtemp(root.data())) {
    state.SkipWithError("no temporary folder for the data directories");
    return;
  }
  double total = 0, quickest = 0;
  long runs = 0;  // that exited with 0
  for (auto _ : state) {
    const fs::path data = fs::path(root) / std::to_string(runs);
    const double cpu = runGame({"--headless", "--frames", "1", "--data-dir", data.string()});
    if (cpu < 0) {
      state.SkipWithError("gearbolt --headless --frames 1 did not exit with 0");
      break;
    }
    state.SetIterationTime(cpu);
    total += cpu;
    quickest = runs++ == 0 ? cpu : std::min(quickest, cpu);
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  if (runs > 0) {
    state.counters["cpu_ms"] = total / static_cast<double>(runs) * 1e3;
    state.counters["min_cpu_ms"] = quickest * 1e3;
  }
}

}  // namespace

BENCHMARK(BM_BootToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
