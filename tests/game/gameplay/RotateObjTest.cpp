/*
 * Runs the rotating component once for each axis choice and compares the result with a turn
 * composed by hand. Each case loads a fresh scene, so no rotation carries over.
 */
#include "game/gameplay/RotateObj.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class RotateObjTest : public gbtest::RuntimeTest {};

TEST_F(RotateObjTest, TurnsAboutTheChosenLocalAxisInScaledTime) {
  const eng::Quat tilt = eng::Quat::euler(0, 0, 90);  // local axes differ from the world's
  const struct {
    int direction;
    eng::Vec3 turned;  // local Euler step after the run
  } cases[] = {
      {RotateObj::RotateX, {20, 0, 0}},
      {RotateObj::RotateY, {0, 20, 0}},
      {RotateObj::RotateZ, {0, 0, 20}},
      {7, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    RotateObj* rotor = nullptr;
    loadScene("GamePlay 3-New", [&] {
      eng::SceneObject* o = eng::SceneObject::create("Fan");
      o->transform().localRotation = tilt;
      rotor = o->addComponent<RotateObj>();
      // The cast lets 7 through, a value that names no axis, and the object must then stand still.
      rotor->rotateDirection = static_cast<RotateObj::RotateDirection>(c.direction);
    });
    step();
    eng::Time::setTimeScale(0.5f);
    runFor(2);  // one second of game time at 20 degrees per second
    eng::Time::setTimeScale(1);
    // Multiplying the turn on the right applies it in the tilted object's own axes; on the left it
    // would turn about the world's.
    const eng::Quat expected = tilt * eng::Quat::euler(c.turned);
    // The full-speed frame before the run adds 20/60, about 0.33 degrees, which the tolerance
    // covers.
    EXPECT_LT(eng::Quat::angle(rotor->transform().rotation(), expected), 0.6f);
  }
}

}  // namespace
}  // namespace gb
