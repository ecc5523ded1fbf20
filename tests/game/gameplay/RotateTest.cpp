/*
 * Checks that the spin changes only the yaw, while the pitch and roll read on the first frame are
 * kept.
 */
#include "game/gameplay/Rotate.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class RotateTest : public gbtest::RuntimeTest {};

TEST_F(RotateTest, SpinsAboutTheVerticalKeepingItsFirstFrameTilt) {
  Rotate* rotor = nullptr;
  loadScene("GamePlay 3-New", [&] {
    eng::SceneObject* o = eng::SceneObject::create("Coin");
    o->transform().setEulerAngles({10, 30, 20});
    rotor = o->addComponent<Rotate>();
  });
  step();
  EXPECT_NEAR(rotor->angle.x, 10, 0.01f);
  EXPECT_NEAR(rotor->angle.z, 20, 0.01f);
  runFor(1);
  // The yaw starts at 30 and gains 100 degrees in the one-second run plus 100/60, about 1.67, from
  // the first frame.
  const eng::Quat expected = eng::Quat::euler(10, 30 + 100 + 100.0f / 60, 20);
  EXPECT_LT(eng::Quat::angle(rotor->transform().rotation(), expected), 0.6f);
}

}  // namespace
}  // namespace gb
