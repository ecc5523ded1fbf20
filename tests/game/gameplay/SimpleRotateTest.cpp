/*
 * Checks a constant turn about the object's own Y axis, using a tilt of 90 degrees so that this
 * axis is not the world's vertical.
 */
#include "game/gameplay/SimpleRotate.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class SimpleRotateTest : public gbtest::RuntimeTest {};

TEST_F(SimpleRotateTest, TwentyDegreesPerSecondAboutItsLocalY) {
  const eng::Quat tilt = eng::Quat::euler(90, 0, 0);
  SimpleRotate* rotor = nullptr;
  loadScene("GamePlay 3-New", [&] {
    eng::SceneObject* o = eng::SceneObject::create("Wheel");
    o->transform().localRotation = tilt;
    rotor = o->addComponent<SimpleRotate>();
  });
  step();
  runFor(3);
  // Three seconds give 60 degrees, and the first frame's extra third of a degree fits the
  // tolerance.
  EXPECT_LT(eng::Quat::angle(rotor->transform().rotation(), tilt * eng::Quat::euler(0, 60, 0)), 0.6f);
}

}  // namespace
}  // namespace gb
