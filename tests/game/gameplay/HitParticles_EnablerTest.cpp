/*
 * Checks that a hit spark removes itself after two seconds of game time, watching it through a
 * reference that turns false once the object is gone.
 */
#include "game/gameplay/HitParticles_Enabler.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class HitParticles_EnablerTest : public gbtest::RuntimeTest {};

TEST_F(HitParticles_EnablerTest, RemovedTwoSecondsAfterItsFirstFrameAndHeldWhileThePauseLasts) {
  loadScene("GamePlay 3-New", [] {});
  eng::Ref<eng::SceneObject> spark(eng::SceneObject::create("HitSpark"));
  spark->addComponent<HitParticles_Enabler>();
  runFor(1.9);
  EXPECT_TRUE(spark);
  runFor(0.2);
  EXPECT_FALSE(spark);

  eng::Ref<eng::SceneObject> paused(eng::SceneObject::create("HitSpark"));
  paused->addComponent<HitParticles_Enabler>();
  step();
  // At this scale the 30 s that follow add only 0.003 s of game time, so the two-second wait
  // barely moves.
  eng::Time::setTimeScale(0.0001f);
  runFor(30);
  EXPECT_TRUE(paused);
  eng::Time::setTimeScale(1);
  runFor(2.1);
  EXPECT_FALSE(paused);
}

}  // namespace
}  // namespace gb
