/*
 * Follows one mover through changes of speed, time scale and target. Later checks start from where
 * earlier ones left it, so their order matters.
 */
#include "game/gameplay/MoveTowards.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class MoveTowardsTest : public gbtest::RuntimeTest {
 protected:
  void build(float speed) {
    loadScene("GamePlay 3-New", [&] {
      target = eng::SceneObject::create("Target");
      target->transform().localPosition = {10, 0, 0};
      mover = eng::SceneObject::create("Mover")->addComponent<MoveTowards>();
      mover->target = target;
      mover->speed = speed;
    });
  }
  float x() const { return mover->transform().position().x; }
  eng::SceneObject* target = nullptr;
  MoveTowards* mover = nullptr;
};

TEST_F(MoveTowardsTest, MovesAtSpeedInScaledTimeAndLandsExactly) {
  build(2);
  step();
  eng::Time::setTimeScale(0.5f);
  runFor(2);
  // The first full-speed frame gives 2/60, and two seconds at half scale give one second of game
  // time, or 2 units.
  EXPECT_NEAR(x(), 2 + 2.0f / 60, 0.05f) << "2 s at half speed: one unit per second";
  eng::Time::setTimeScale(1);
  // About 8 units remain, which take 4 s. The rest of the run would expose any overshoot or jitter
  // around the target.
  runFor(10);
  EXPECT_EQ(mover->transform().position(), (eng::Vec3{10, 0, 0}));

  mover->ChangeSpeed(-1);  // away from the target
  runFor(1);
  EXPECT_NEAR(x(), 10, 1e-4f) << "standing on the target there is no direction to leave by";
  // Off the target there is a direction again: from 5, one second at speed -1 leads away from 10
  // to 4.
  mover->transform().localPosition = {5, 0, 0};
  runFor(1);
  EXPECT_NEAR(x(), 4, 0.05f);

  eng::SceneObject* other = eng::SceneObject::create("Other");
  other->transform().localPosition = {4, 0, 3};
  mover->ChangeTarget(other);
  mover->ChangeSpeed(600);  // a 10-unit step: lands at once
  step();
  EXPECT_EQ(mover->transform().position(), (eng::Vec3{4, 0, 3}));

  // The mover still holds its reference to the destroyed object and must treat it as having no
  // target.
  eng::destroy(other);
  step(2);
  EXPECT_EQ(mover->transform().position(), (eng::Vec3{4, 0, 3})) << "no target: it stays";
}

}  // namespace
}  // namespace gb
