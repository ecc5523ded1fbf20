#include <benchmark/benchmark.h>
#include <unistd.h>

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

// One committed write (WAL, synchronous NORMAL), including its share of automatic checkpoints.
void BM_PrefsSetInt(benchmark::State& state) {
  ScratchStore store("set");
  int value = 0;
  for (auto _ : state) (*store).setInt("audio.volume", ++value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsGetInt(benchmark::State& state) {
  ScratchStore store("get");
  (*store).setInt("audio.volume", 7);
  for (auto _ : state) benchmark::DoNotOptimize((*store).getInt("audio.volume", 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
