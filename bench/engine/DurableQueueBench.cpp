#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/prefs/DurableQueue.h"

namespace {

namespace fs = std::filesystem;

// A queue in a directory of its own, removed again with the queue.
class ScratchQueue {
 public:
  explicit ScratchQueue(const char* name)
      : dir_(fs::temp_directory_path() /
             ("gearbolt-bench-queue-" + std::string(name) + "-" + std::to_string(::getpid()))),
        queue_(dir_ / "queue.db") {}
  ~ScratchQueue() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  eng::DurableQueue& operator*() { return queue_; }

 private:
  fs::path dir_;
  eng::DurableQueue queue_;
};

// An analytics event of typical size.
const std::string kPayload =
    R"({"time":1703276400123,"kind":"service","name":"paid_ad_impressions_new","params":)"
    R"({"value":0.011,"currency":"USD","precision":"Estimated","network":"TestAdapter"}})";

// One committed append (WAL, synchronous NORMAL), including its share of automatic checkpoints.
void BM_QueueAppend(benchmark::State& state) {
  ScratchQueue queue("append");
  for (auto _ : state) benchmark::DoNotOptimize((*queue).append(kPayload));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueAppend);

// What a delivered batch costs the queue: peek 50 from the front, remove them in one transaction
// (refilled outside the timing).
void BM_QueuePeekRemoveBatch(benchmark::State& state) {
  ScratchQueue queue("batch");
  constexpr std::size_t kBatch = 50;
  for (auto _ : state) {
    state.PauseTiming();
    while ((*queue).size() < kBatch) (*queue).append(kPayload);
    state.ResumeTiming();
    auto entries = (*queue).peek(kBatch);
    std::vector<int64_t> ids;
    for (const auto& e : entries) ids.push_back(e.id);
    benchmark::DoNotOptimize((*queue).remove(ids));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_QueuePeekRemoveBatch);

}  // namespace
