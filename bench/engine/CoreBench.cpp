// Per-frame cost of the engine core: a frame is one Runtime::step(1/60) with null backends.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

class Ticker : public eng::Component {
 public:
  void update() override { benchmark::DoNotOptimize(++ticks_); }

 private:
  int ticks_ = 0;
};

// Owns one sequence; has no per-frame hook of its own.
class Waiter : public eng::Component {
 public:
  eng::Sequence waitFarAway() { co_await eng::WaitSeconds{1e9f}; }
  eng::Sequence everyFrame() {
    while (true) {
      benchmark::DoNotOptimize(++resumes_);
      co_await eng::NextFrame{};
    }
  }

 private:
  int resumes_ = 0;
};

// N components with an update hook, each on its own object (range(0) = N; 0 is the empty frame).
void BM_FrameWithUpdateHooks(benchmark::State& state) {
  eng::Runtime runtime(eng::withEngine({}));
  for (int64_t i = 0; i < state.range(0); ++i) eng::SceneObject::create("Ticker")->addComponent<Ticker>();
  runtime.step(kDt);  // every component starts
  for (auto _ : state) runtime.step(kDt);
  state.counters["components"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithUpdateHooks)->Arg(0)->Arg(100)->Arg(10000);

// The same number of objects with a component that has no hook: what the engine's systems
// spend walking the objects, apart from any component's work.
void BM_FrameWithIdleObjects(benchmark::State& state) {
  eng::Runtime runtime(eng::withEngine({}));
  for (int64_t i = 0; i < state.range(0); ++i) eng::SceneObject::create("Idle")->addComponent<Waiter>();
  runtime.step(kDt);
  for (auto _ : state) runtime.step(kDt);
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(10000);

// N sequences (100 per owner, so the cost is the scheduler's), either suspended on a scaled wait
// far in the future or resumed every frame.
template <bool kResumeEveryFrame>
void BM_FrameWithSequences(benchmark::State& state) {
  eng::Runtime runtime(eng::withEngine({}));
  for (int64_t i = 0; i < state.range(0) / 100; ++i) {
    auto* w = eng::SceneObject::create("Waiter")->addComponent<Waiter>();
    for (int k = 0; k < 100; ++k) w->startSequence(kResumeEveryFrame ? w->everyFrame() : w->waitFarAway());
  }
  runtime.step(kDt);
  for (auto _ : state) runtime.step(kDt);
  state.counters["sequences"] = static_cast<double>(runtime.scheduler().count());
}
BENCHMARK(BM_FrameWithSequences<false>)->Name("BM_FrameWithWaitingSequences")->Arg(10000);
BENCHMARK(BM_FrameWithSequences<true>)->Name("BM_FrameResumingSequences")->Arg(10000);

}  // namespace
