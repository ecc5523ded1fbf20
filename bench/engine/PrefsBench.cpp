// Stored preferences: read latency, one committed write, and how often a write on the calling
// thread stalls for more than 1 ms (a checkpoint of the write-ahead log run on that thread, say).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A store in a directory of its own, removed again with the store.
class ScratchStore {
 public:
  explicit ScratchStore(const char* name)
      : dir_(fs::temp_directory_path() /
             ("gearbolt-bench-" + std::string(name) + "-" + std::to_string(::getpid()))),
        store_(dir_ / "prefs.db") {}
  ~ScratchStore() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  eng::PreferenceStore& operator*() { return store_; }

 private:
  fs::path dir_;
  eng::PreferenceStore store_;
};

// One committed write (WAL, synchronous NORMAL).
void BM_PrefsSetInt(benchmark::State& state) {
  ScratchStore store("set");
  int value = 0;
  for (auto _ : state) (*store).setInt("audio.volume", ++value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsGetInt(benchmark::State& state) {
  ScratchStore store("get");
  for (int i = 0; i < 50; ++i) (*store).setInt("level." + std::to_string(i), i);
  (*store).setInt("audio.volume", 7);
  for (auto _ : state) benchmark::DoNotOptimize((*store).getInt("audio.volume", 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsGetString(benchmark::State& state) {
  ScratchStore store("getstring");
  (*store).setString("player.name", "Robo");
  for (auto _ : state) benchmark::DoNotOptimize((*store).getString("player.name", ""));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetString);

// Time this thread spent waiting for a processor (runnable, but another task ran), in ns; -1
// when the kernel does not say.
long long runQueueWaitNs(int fd) {
  char text[128];
  const ssize_t n = fd < 0 ? -1 : ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return -1;
  text[n] = '\0';
  unsigned long long running = 0, waiting = 0;
  return std::sscanf(text, "%llu %llu", &running, &waiting) == 2 ? static_cast<long long>(waiting) : -1;
}

// 20 000 writes, each timed on the writing thread. Every 500 writes the background checkpoints
// are let finish (untimed), so that the log also starts over, as it does between the game's
// sparse writes. "over_1ms" counts writes per 20 000 that took longer than 1 ms less the time
// the thread waited for a processor (the machine is shared: other processes take the cores),
// "over_1ms_wall" those over 1 ms of wall time; "worst_ms" is the longest, less that wait.
void BM_PrefsWriteStalls(benchmark::State& state) {
  constexpr int kWrites = 20000;
  ScratchStore store("stalls");
  const int schedstat =
      ::open(("/proc/self/task/" + std::to_string(::gettid()) + "/schedstat").c_str(), O_RDONLY);
  long long over = 0, overWall = 0;
  double worst = 0;
  int value = 0;
  for (auto _ : state) {
    for (int i = 0; i < kWrites; ++i) {
      if (i % 500 == 0) {
        state.PauseTiming();
        (*store).waitForBackgroundCheckpoints();
        state.ResumeTiming();
      }
      const long long waitBefore = runQueueWaitNs(schedstat);
      const auto start = std::chrono::steady_clock::now();
      (*store).setInt(i % 2 ? "coins" : "level.reached", ++value);
      const auto end = std::chrono::steady_clock::now();
      const long long waited = waitBefore < 0 ? 0 : runQueueWaitNs(schedstat) - waitBefore;
      const double wallMs = std::chrono::duration<double, std::milli>(end - start).count();
      const double ms = wallMs - static_cast<double>(waited) / 1e6;
      over += ms > 1.0;
      overWall += wallMs > 1.0;
      worst = std::max(worst, ms);
    }
  }
  if (schedstat >= 0) ::close(schedstat);
  const auto perRun = [&](long long n) {
    return static_cast<double>(n) / static_cast<double>(state.iterations());
  };
  state.SetItemsProcessed(state.iterations() * kWrites);
  state.counters["over_1ms"] = perRun(over);
  state.counters["over_1ms_wall"] = perRun(overWall);
  state.counters["worst_ms"] = worst;
  state.counters["checkpoints"] = static_cast<double>((*store).backgroundCheckpoints());
}
BENCHMARK(BM_PrefsWriteStalls)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
