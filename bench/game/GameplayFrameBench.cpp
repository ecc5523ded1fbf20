// CPU time of a gameplay frame: one level (args: episode, level), headless (null drawing), physics
// on Bullet, traffic running. Each iteration is one fixed-step frame; the counters give the median
// and the 99th percentile of the frames measured, and the level's traffic cars and hazards.
// Mode1/Level01 is the lightest level; Mode3/Level05 the busiest (11 traffic cars, 14 hazards).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/Prefs.h"
#include "game/gameplay/LEvelFail.h"
#include "game/gameplay/WaypointVehicle.h"
#include "game/state/PlayerPrefsKeys.h"

#include "engine/physics/backend/BulletPhysicsBackend.h"

namespace {

void BM_GameplayFrame(benchmark::State& state) {
  const int episode = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  state.SetLabel("Mode" + std::to_string(episode) + "/Level0" + std::to_string(level));
  eng::RuntimeOptions options;
  options.firstScene = "Boot";
  options.install = [](eng::Runtime& rt) {
    content::registerContent(rt);
    rt.system<eng::PhysicsSystem>().setBackend(std::make_unique<eng::BulletPhysicsBackend>());
  };
  eng::Runtime runtime(eng::withEngine(options));
  eng::Prefs::setInt(gb::keys::kMode, episode);
  eng::Prefs::setInt(gb::keys::kSelectedLevel, level - 1);
  runtime.boot();
  constexpr double kDt = 1.0 / 60.0;
  runtime.step(kDt);
  if (!runtime.world().hasScene("GamePlay 3-New")) {
    state.SkipWithError("no gameplay scene registered");
    return;
  }
  runtime.world().loadNow("GamePlay 3-New");
  for (int i = 0; i < 120; ++i) runtime.step(kDt);  // level built, traffic under way
  // Cars carry a level-fail trigger of their own; the other triggers are the route's hazards, on
  // every stretch (those of stretches not reached yet are inactive).
  const auto cars = runtime.world().findObjectsOfType<gb::WaypointVehicle>().size();
  size_t triggers = 0;
  runtime.world().forEachObject([&](eng::SceneObject& o) {
    triggers += o.getComponents<gb::LEvelFail>().size();
    return true;
  });
  if (cars == 0) {
    state.SkipWithError("the level has no traffic: not built?");
    return;
  }

  std::vector<double> micros;
  micros.reserve(4096);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    runtime.step(kDt);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["cars"] = static_cast<double>(cars);
  state.counters["hazards"] = static_cast<double>(triggers > cars ? triggers - cars : 0);
}
BENCHMARK(BM_GameplayFrame)->Args({1, 1})->Args({3, 5})->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
