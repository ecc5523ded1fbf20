#include "game/gameplay/TrailEffectManager.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "services/kit/TrailRenderer.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class TrailEffectManagerTest : public gbtest::RuntimeTest {};

TEST_F(TrailEffectManagerTest, ShrinksToATenthThenSwingsAroundIt) {
  services::kit::TrailRenderer* trail = nullptr;
  loadScene("GamePlay 3-New", [&] {
    eng::SceneObject* o = eng::SceneObject::create("Rocket");
    trail = o->addComponent<services::kit::TrailRenderer>();
    trail->time = 1;
    o->addComponent<TrailEffectManager>();
  });
  step();
  EXPECT_NEAR(trail->time, 0.95f, 1e-4f) << "the first step at the first frame";
  // Sampled every frame: it falls steadily to about 0.1 s, then swings between 0.05 and 0.15.
  float last = trail->time;
  int frames = 0;
  for (; trail->time > 0.1f + 1e-3f && frames < 600; ++frames) {
    step();
    EXPECT_LE(trail->time, last + 1e-4f);
    last = trail->time;
  }
  EXPECT_NEAR(frames / 60.0f, 1.7f, 0.3f) << "17 steps, 0.1 s apart";
  float lo = 1, hi = 0;
  for (int i = 0; i < 360; ++i) {
    step();
    lo = std::min(lo, trail->time);
    hi = std::max(hi, trail->time);
  }
  // Where exactly it swings depends on the rounding of the steps that brought it to 0.1.
  EXPECT_GE(lo, 0.05f - 1e-3f);
  EXPECT_LE(hi, 0.15f + 1e-3f);
  EXPECT_NEAR(hi - lo, 0.05f, 1e-3f);

  eng::Time::setTimeScale(0.0001f);
  const float paused = trail->time;
  runFor(2);
  EXPECT_EQ(trail->time, paused) << "the pulse waits in scaled time";
}

}  // namespace
}  // namespace gb
