// Main-thread dispatcher handoff: producer threads enqueue actions while the main thread steps
// frames until every action has run. Items/s is actions handed over and drained per second.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/util/MainThreadDispatcher.h"

namespace {

void BM_DispatcherHandoff(benchmark::State& state) {
  const int producers = static_cast<int>(state.range(0));
  constexpr int kActionsPerProducer = 20000;
  eng::RuntimeOptions options;  // prefs in memory, null backends
  eng::Runtime runtime(std::move(options));
  gb::registerMainThreadDispatcherPrefab(runtime.resources());
  eng::instantiate(eng::Resources::loadPrefab("MainThreadDispatcher"));
  runtime.step(1.0 / 60.0);
  gb::MainThreadDispatcher& dispatcher = gb::MainThreadDispatcher::Instance();

  long long ran = 0;  // main thread only
  long long frames = 0;
  for (auto _ : state) {
    const long long target = ran + static_cast<long long>(producers) * kActionsPerProducer;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
      threads.emplace_back([&] {
        for (int i = 0; i < kActionsPerProducer; ++i) dispatcher.Enqueue([&ran] { ++ran; });
      });
    while (ran < target) {
      runtime.step(1.0 / 60.0);
      ++frames;
    }
    for (auto& t : threads) t.join();
  }
  state.SetItemsProcessed(state.iterations() * producers * kActionsPerProducer);
  state.counters["actions/frame"] =
      benchmark::Counter(static_cast<double>(ran) / static_cast<double>(frames ? frames : 1));
}
BENCHMARK(BM_DispatcherHandoff)->Arg(1)->Arg(4)->ArgName("producers")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
