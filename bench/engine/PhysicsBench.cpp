// Cost of one physics step with the null backend: a level-sized scene of static boxes with
// trigger volumes among them and dynamic spheres moving through.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

eng::Vec3 gridPoint(int64_t i) { return {static_cast<float>(i % 50) * 3, 0, static_cast<float>(i / 50) * 3}; }

// range(0) static boxes on a grid, one in ten a trigger, and a slow dynamic sphere inside each
// trigger (range(0) / 10 of them), so every step has that many trigger pairs to stay in.
void BM_NullPhysicsStep(benchmark::State& state) {
  eng::Runtime runtime(eng::withEngine({}));
  const int64_t n = state.range(0);
  for (int64_t i = 0; i < n; ++i) {
    auto* o = eng::SceneObject::create("Block");
    o->transform().localPosition = gridPoint(i);
    o->addComponent<eng::BoxCollider>()->isTrigger = i % 10 == 0;
  }
  for (int64_t i = 0; i < n; i += 10) {
    auto* o = eng::SceneObject::create("Mover");
    o->transform().localPosition = gridPoint(i);
    o->addComponent<eng::SphereCollider>()->radius = 0.25f;
    o->addComponent<eng::Rigidbody>()->setVelocity({0, 0, 1e-6f});
  }
  auto& physics = runtime.system<eng::PhysicsSystem>();
  const float dt = runtime.clock().fixedDeltaTime;
  physics.fixedStep(dt);
  for (auto _ : state) physics.fixedStep(dt);
  state.counters["colliders"] = static_cast<double>(n + n / 10);
  state.counters["triggerPairs"] = static_cast<double>(physics.triggerPairCount());
}
BENCHMARK(BM_NullPhysicsStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
