/*
 * Checks tweens that move, scale, turn or feed a number to a callback over a set time. A tween is
 * started on an object, applies its start value within that call, and then advances as frames are
 * stepped until it ends or is cancelled. Completion callbacks write to locals of the test,
 * captured by reference, so those locals must outlive the tween.
 */
#include "services/kit/Tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace services::kit {
namespace {

class TweenTest : public gbtest::RuntimeTest {
 protected:
  eng::SceneObject* object() {
    eng::SceneObject* o = nullptr;
    loadScene("Tweens", [&] { o = eng::SceneObject::create("Box"); });
    return o;
  }
};

struct ClockCase {
  TweenTime mode;
  float timeScale;
  int framesToEnd;  // at 60 frames a second, for a 1 s tween
};

class TweenClockTest : public TweenTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TweenClockTest, AdvancesByItsOwnClockAndCompletesOnceInTheFrameItEnds) {
  const ClockCase c = GetParam();
  eng::SceneObject* o = object();
  eng::Time::setTimeScale(c.timeScale);
  int completions = 0;
  TweenOptions options;
  options.time = c.mode;
  options.onComplete = [&] { ++completions; };
  // The handle compares equal to null once the tween has removed itself, which the last check
  // relies on; a raw pointer would dangle there.
  eng::Ref<Tween> t = Tween::moveLocal(*o, {0, 0, 0}, {60, 0, 0}, 1, options);
  ASSERT_TRUE(t);

  // Stops one frame short of the end: x is 59 for a 60-frame case and 59.5 for the 120-frame one.
  step(c.framesToEnd - 1);
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(o->transform().localPosition.get().x, 60.0f * (c.framesToEnd - 1) / c.framesToEnd, 0.01);
  EXPECT_TRUE(t->running());

  step();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(o->transform().localPosition, (eng::Vec3{60, 0, 0})) << "ends on the exact end value";
  step(120);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(t == nullptr) << "the tween removes itself once over";
}

// At scale 0.5 a scaled tween gains 1/120 s a frame and needs 120 frames for its second. Real time
// ignores the scale, so 60 frames suffice even at 0.
INSTANTIATE_TEST_SUITE_P(Clocks, TweenClockTest,
                         ::testing::Values(ClockCase{TweenTime::Scaled, 1, 60},
                                           ClockCase{TweenTime::Scaled, 0.5f, 120},
                                           ClockCase{TweenTime::Real, 0.5f, 60},
                                           ClockCase{TweenTime::Real, 0, 60}));

TEST_F(TweenTest, ScaledTweenStandsStillWhileTimeIsStopped) {
  eng::SceneObject* o = object();
  eng::Time::setTimeScale(0);
  Tween::moveLocal(*o, {0, 0, 0}, {10, 0, 0}, 1);
  step(600);
  EXPECT_EQ(o->transform().localPosition, (eng::Vec3{0, 0, 0}));
}

TEST_F(TweenTest, StartValueAppliesAtOnceAndRotationTurnsAboutTheLocalAxis) {
  eng::SceneObject* o = object();
  o->transform().localRotation = eng::Quat::euler(90, 0, 0);  // local z now points down
  const eng::Quat start = o->transform().localRotation;
  Tween::rotateAround(*o, {0, 0, 1}, 360, 2);
  EXPECT_LT(eng::Quat::angle(o->transform().localRotation, start), 0.01f);
  runFor(0.5);
  // A quarter of the 2 s gives 90 of the 360 degrees. Multiplying on the right turns about the
  // object's own z; the other order would turn about the parent's z.
  const eng::Quat quarter = start * eng::Quat::angleAxis(90, {0, 0, 1});
  EXPECT_LT(eng::Quat::angle(o->transform().localRotation, quarter), 0.05f);
  runFor(1.5);
  EXPECT_LT(eng::Quat::angle(o->transform().localRotation, start), 0.05f);
}

TEST_F(TweenTest, EasingShapesTheCurveAndDurationsLongerThanAMinuteKeepTheirPace) {
  eng::SceneObject* o = object();
  // Starting at -1, outside the range of both tweens, shows that the setter already ran with 0
  // before any frame was stepped.
  float linear = -1, quad = -1;
  Tween::value(*o, 0, 100, 100, [&](float v) { linear = v; });
  TweenOptions eased;
  eased.ease = Ease::QuadIn;
  Tween::value(
      *o, 0, 100, 2, [&](float v) { quad = v; }, eased);
  EXPECT_FLOAT_EQ(linear, 0);
  // Half of the 2 s tween has passed, and quadratic easing gives 0.5 × 0.5 = 0.25 of the way,
  // hence 25.
  runFor(1);
  EXPECT_NEAR(quad, 25, 0.1);
  runFor(49);
  EXPECT_NEAR(linear, 50, 0.1) << "a 100 s tween is half-way after 50 s";
}

TEST_F(TweenTest, CancelStopsWhereItIsAndNeverCompletes) {
  eng::SceneObject* o = object();
  int completions = 0;
  TweenOptions options;
  options.onComplete = [&] { ++completions; };
  eng::Ref<Tween> a = Tween::moveLocal(*o, {0, 0, 0}, {10, 0, 0}, 1, options);
  eng::Ref<Tween> b = Tween::scaleLocal(*o, {1, 1, 1}, {3, 3, 3}, 1, options);
  runFor(0.5);
  // Only the move stops here. The scale tween runs on until cancelAll, but no frame passes in
  // between, so it too halts half-way, at 1 + 0.5 × 2 = 2.
  a->cancel();
  const eng::Vec3 at = o->transform().localPosition;
  EXPECT_NEAR(at.x, 5, 0.1);
  EXPECT_FALSE(a->running());
  Tween::cancelAll(*o);
  // A cancelled tween can still be called within the same frame; its handle is expected to read
  // null after more frames have run.
  a->cancel();  // twice: nothing more
  runFor(2);
  EXPECT_EQ(o->transform().localPosition, at);
  EXPECT_NEAR(o->transform().localScale.get().x, 2, 0.1);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(a == nullptr);
  EXPECT_TRUE(b == nullptr);
}

TEST_F(TweenTest, InactiveObjectHoldsItsTweenAndCompletionMayChainAnother) {
  eng::SceneObject* o = object();
  int chained = 0;
  TweenOptions options;
  options.onComplete = [&] {
    TweenOptions next;
    next.onComplete = [&] { ++chained; };
    Tween::moveLocal(*o, {10, 0, 0}, {0, 0, 0}, 1, next);
  };
  Tween::moveLocal(*o, {0, 0, 0}, {10, 0, 0}, 1, options);
  runFor(0.5);
  o->setActive(false);
  // Five seconds is far more than the 0.5 s the tween has left, so counting inactive time would
  // have finished it.
  runFor(5);
  o->setActive(true);
  EXPECT_NEAR(o->transform().localPosition.get().x, 5, 0.1);
  runFor(0.5);
  EXPECT_EQ(o->transform().localPosition.get().x, 10) << "the chained tween starts at its own start value";
  // The extra 0.05 s leaves a few frames of slack for the second tween to end, after which x must
  // be exactly 0.
  runFor(1.05);
  EXPECT_EQ(chained, 1);
  EXPECT_EQ(o->transform().localPosition.get().x, 0);
}

}  // namespace
}  // namespace services::kit
