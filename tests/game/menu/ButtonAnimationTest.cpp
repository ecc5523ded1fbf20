/*
 * Follows a button's two-second turn about z, sampling the angle part-way and the rotation after
 * the end. One test runs it with time stopped, the other hides and shows the button mid-turn.
 */
#include "game/menu/ButtonAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class ButtonAnimationTest : public gbtest::RuntimeTest {
 protected:
  void build() {
    loadScene("MainMenu", [&] {
      button = eng::SceneObject::create("gotoLevelSelection");
      // The tilt of 30 degrees tells two things apart: the turn adds to the starting angle (30 +
      // 90 = 120 after 0.5 s), while the reset goes to no rotation at all and not back to 30.
      button->transform().setEulerAngles({0, 0, 30});
      button->addComponent<ButtonAnimation>();
    });
  }
  float zAngle() const { return button->transform().localEulerAngles().z; }
  eng::SceneObject* button = nullptr;
};

TEST_F(ButtonAnimationTest, SpinsOneTurnAboutZInTwoSecondsOfRealTimeEvenWhilePausedThenResets) {
  eng::Time::setTimeScale(0);
  build();
  runFor(0.5);
  EXPECT_NEAR(zAngle(), 30 + 90, 0.5f);
  runFor(0.5);
  EXPECT_NEAR(zAngle(), 30 + 180, 0.5f);
  runFor(1.0);
  EXPECT_EQ(button->transform().rotation(), eng::Quat::identity()) << "resetObject() at the end of the turn";
  runFor(1);
  EXPECT_EQ(button->transform().rotation(), eng::Quat::identity());
}

TEST_F(ButtonAnimationTest, ShownAgainMidTurnItStartsAFreshTurnFromNone) {
  build();
  runFor(0.5);
  button->setActive(false);
  // No frame runs between hiding and showing, so the rotation checked next was set by the switch
  // itself.
  button->setActive(true);
  EXPECT_LT(eng::Quat::angle(button->transform().rotation(), eng::Quat::identity()), 0.01f);
  runFor(1);
  EXPECT_NEAR(zAngle(), 180, 0.5f) << "only the new turn runs";
  runFor(1);
  EXPECT_EQ(button->transform().rotation(), eng::Quat::identity());
}

}  // namespace
}  // namespace gb
