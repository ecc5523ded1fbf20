// Main-thread handoff: producer threads queue small actions while the main thread runs them.
// Items/s is actions handed over and run per second. The same harness measures the dispatcher
// (stepping whole frames until every action has run) and two plain queues as baselines in the
// same run: the lock-free queue the dispatcher is built on, and a mutex around a deque.
#include <benchmark/benchmark.h>
#include <concurrentqueue/concurrentqueue.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/util/MainThreadDispatcher.h"

namespace {

constexpr int kActionsPerProducer = 20000;

// Producer threads that live for the whole benchmark: each round, every one of them calls
// produce(i) for i in [0, kActionsPerProducer). Thread start-up stays out of the figures.
class Producers {
 public:
  Producers(int count, std::function<void(int)> produce) : produce_(std::move(produce)) {
    for (int p = 0; p < count; ++p)
      threads_.emplace_back([this] {
        long long seen = 0;
        while (true) {
          long long r;
          while ((r = round_.load(std::memory_order_acquire)) == seen) std::this_thread::yield();
          if (r < 0) return;
          seen = r;
          for (int i = 0; i < kActionsPerProducer; ++i) produce_(i);
        }
      });
  }
  ~Producers() {
    round_.store(-1, std::memory_order_release);
    for (auto& t : threads_) t.join();
  }
  void startRound() { round_.fetch_add(1, std::memory_order_acq_rel); }
  long long perRound() const { return static_cast<long long>(threads_.size()) * kActionsPerProducer; }

 private:
  std::function<void(int)> produce_;
  std::atomic<long long> round_{0};
  std::vector<std::thread> threads_;
};

void report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0) * kActionsPerProducer);
}

void BM_DispatcherHandoff(benchmark::State& state) {
  eng::RuntimeOptions options;  // prefs in memory, null backends
  eng::Runtime runtime(eng::withEngine(std::move(options)));
  gb::registerMainThreadDispatcherPrefab(runtime.resources());
  eng::instantiate(eng::Resources::loadPrefab("MainThreadDispatcher"));
  runtime.step(1.0 / 60.0);
  gb::MainThreadDispatcher& dispatcher = gb::MainThreadDispatcher::Instance();

  long long ran = 0;  // main thread only
  long long frames = 0;
  Producers producers(static_cast<int>(state.range(0)), [&](int) { dispatcher.Enqueue([&ran] { ++ran; }); });
  for (auto _ : state) {
    const long long target = ran + producers.perRound();
    producers.startRound();
    while (ran < target) {
      runtime.step(1.0 / 60.0);
      ++frames;
    }
  }
  report(state);
  state.counters["actions/frame"] =
      benchmark::Counter(static_cast<double>(ran) / static_cast<double>(frames ? frames : 1));
}
BENCHMARK(BM_DispatcherHandoff)
    ->Arg(1)
    ->Arg(4)
    ->ArgName("producers")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Baseline: the bare lock-free queue of std::function, drained in batches.
void BM_HandoffBaselineConcurrentQueue(benchmark::State& state) {
  moodycamel::ConcurrentQueue<std::function<void()>> queue;
  moodycamel::ConsumerToken consumer(queue);
  long long ran = 0;
  Producers producers(static_cast<int>(state.range(0)), [&](int) { queue.enqueue([&ran] { ++ran; }); });
  std::function<void()> batch[64];
  for (auto _ : state) {
    const long long target = ran + producers.perRound();
    producers.startRound();
    while (ran < target) {
      const size_t n = queue.try_dequeue_bulk(consumer, batch, 64);
      for (size_t i = 0; i < n; ++i) batch[i]();
    }
  }
  report(state);
}
BENCHMARK(BM_HandoffBaselineConcurrentQueue)
    ->Arg(1)
    ->Arg(4)
    ->ArgName("producers")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Baseline: a mutex around a deque of std::function; the consumer swaps the whole deque out.
void BM_HandoffBaselineMutexDeque(benchmark::State& state) {
  std::mutex mutex;
  std::deque<std::function<void()>> queue;
  long long ran = 0;
  Producers producers(static_cast<int>(state.range(0)), [&](int) {
    std::lock_guard lock(mutex);
    queue.emplace_back([&ran] { ++ran; });
  });
  std::deque<std::function<void()>> batch;
  for (auto _ : state) {
    const long long target = ran + producers.perRound();
    producers.startRound();
    while (ran < target) {
      {
        std::lock_guard lock(mutex);
        batch.swap(queue);
      }
      for (auto& f : batch) f();
      batch.clear();
    }
  }
  report(state);
}
BENCHMARK(BM_HandoffBaselineMutexDeque)
    ->Arg(1)
    ->Arg(4)
    ->ArgName("producers")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
