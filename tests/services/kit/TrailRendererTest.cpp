/*
 * Checks how a trail gains points as its object moves, loses them by age and becomes a ribbon in
 * the rendered frame. A scene callback makes the object, a move followed by a step lays down a
 * point, and the tests then read the points, the strip or the last frame. Ages follow the engine's
 * scaled clock, so expected counts come from frames of 1/60 s.
 */
#include "services/kit/TrailRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "support/RuntimeFixture.h"

namespace services::kit {
namespace {

class TrailRendererTest : public gbtest::RuntimeTest {
 protected:
  TrailRenderer* trail(float seconds) {
    TrailRenderer* t = nullptr;
    loadScene("Road", [&] {
      t = eng::SceneObject::create("Car")->addComponent<TrailRenderer>();
      t->time = seconds;
      t->startWidth = 1;
      t->endWidth = 0;
    });
    return t;
  }
  // One frame with the object moved a unit along x first.
  void drive(TrailRenderer* t, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Moving before the step lets that frame record the new place, so the newest point matches
      // the object's position afterwards.
      t->transform().translate({1, 0, 0}, true);
      step();
    }
  }
  // The ages of the kept points stay within the trail's time.
  void expectYoungerThan(const TrailRenderer* t, float seconds) {
    const float now = eng::Time::time();
    for (const auto& p : t->points()) EXPECT_LE(now - p.bornAt, seconds + 1e-4f);
  }
};

TEST_F(TrailRendererTest, KeepsOnlyTheLastTimeSecondsOfPointsAndShortensAtOnce) {
  // 0.51 s lies between 30 frames (0.5 s) and 31 (0.517 s), so small rounding in the clock cannot
  // change the count.
  TrailRenderer* t = trail(0.51f);
  drive(t, 120);
  // Just over 0.5 s at 60 frames a second: the point of this frame and the 30 before it.
  EXPECT_EQ(t->points().size(), 31u);
  expectYoungerThan(t, 0.51f);
  EXPECT_EQ(t->points().back().position, t->transform().position());

  // Six frames are 0.1 s and seven are 0.117 s, so the current point and the six before it
  // survive.
  t->time = 0.11f;
  drive(t, 1);
  EXPECT_EQ(t->points().size(), 7u);
  expectYoungerThan(t, 0.11f);

  t->time = 0;
  drive(t, 1);
  EXPECT_TRUE(t->points().empty());
  EXPECT_TRUE(t->stripPoints().empty());
}

TEST_F(TrailRendererTest, StandingStillAddsNoPointsAndTheTrailDiesAway) {
  TrailRenderer* t = trail(0.51f);
  drive(t, 10);
  step(10);
  EXPECT_EQ(t->points().size(), 10u) << "one point per move";
  // Until now the oldest point was 19 frames old, about 0.32 s; after this the last move lies 70
  // frames back, well past the limit.
  step(60);
  ASSERT_EQ(t->points().size(), 1u) << "only the point where it stands";
  EXPECT_EQ(t->points()[0].position, t->transform().position());
  EXPECT_TRUE(t->stripPoints().empty()) << "nothing to draw";
}

TEST_F(TrailRendererTest, PausedTimeFreezesTheTrail) {
  TrailRenderer* t = trail(0.51f);
  drive(t, 60);
  eng::Time::setTimeScale(0);
  step(120);
  EXPECT_EQ(t->points().size(), 31u);
}

TEST_F(TrailRendererTest, FrameCarriesTheRibbonNewestFirstNarrowingWithAge) {
  TrailRenderer* t = trail(1);
  drive(t, 30);
  const auto& strips = rt().system<eng::RenderSystem>().lastFrame().strips;
  ASSERT_EQ(strips.size(), 1u);
  const auto& pts = strips[0].points;
  ASSERT_EQ(pts.size(), 30u);
  EXPECT_EQ(pts.front().position, t->transform().position());
  EXPECT_FLOAT_EQ(pts.front().width, 1);
  EXPECT_NEAR(pts.back().width, 1 - 29.0f / 60, 1e-3) << "the oldest point is 29 frames old";
  EXPECT_LT(pts.back().color.a, pts.front().color.a);

  t->setEnabled(false);
  step();
  EXPECT_TRUE(rt().system<eng::RenderSystem>().lastFrame().strips.empty());
  // No step follows, so the old points must be gone by the time enabling returns.
  t->setEnabled(true);
  EXPECT_TRUE(t->points().empty()) << "enabling starts afresh";
}

}  // namespace
}  // namespace services::kit
