// CPU time of a gameplay frame: the first level of episode 1, headless (null drawing), physics on
// Bullet, traffic running. Each iteration is one fixed-step frame; the counters give the median
// and the 99th percentile of the frames measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/Prefs.h"
#include "game/state/PlayerPrefsKeys.h"

#ifdef GB_HAVE_WINDOW
#include "engine/physics/backend/BulletPhysicsBackend.h"
#endif

namespace {

void BM_GameplayFrame(benchmark::State& state) {
  eng::RuntimeOptions options;
  options.firstScene = "Boot";
  options.install = [](eng::Runtime& rt) {
    content::registerContent(rt);
#ifdef GB_HAVE_WINDOW
    rt.system<eng::PhysicsSystem>().setBackend(std::make_unique<eng::BulletPhysicsBackend>());
#endif
  };
  eng::Runtime runtime(options);
  eng::Prefs::setInt(gb::keys::kMode, 1);
  eng::Prefs::setInt(gb::keys::kSelectedLevel, 0);
  runtime.boot();
  constexpr double kDt = 1.0 / 60.0;
  runtime.step(kDt);
  if (!runtime.world().hasScene("GamePlay 3-New")) {
    state.SkipWithError("no gameplay scene registered");
    return;
  }
  runtime.world().loadNow("GamePlay 3-New");
  for (int i = 0; i < 120; ++i) runtime.step(kDt);  // level built, traffic under way

  std::vector<double> micros;
  micros.reserve(4096);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    runtime.step(kDt);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_GameplayFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
