/*
 * Checks that the two input axes become torque on a ball, and that a controller without a rigid
 * body logs it once instead of on each frame.
 */
#include "game/gameplay/PlayerController.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class PlayerControllerTest : public gbtest::RuntimeTest {};

TEST_F(PlayerControllerTest, TheAxesRollTheBodyAboutXAndZ) {
  eng::Rigidbody* body = nullptr;
  loadScene("GamePlay 3-New", [&] {
    eng::SceneObject* ball = eng::SceneObject::create("Ball");
    ball->addComponent<eng::SphereCollider>();
    body = ball->addComponent<eng::Rigidbody>();
    // Without drag nothing slows the spin, so angular velocity stays in proportion to the torque
    // applied.
    body->angularDrag = 0;
    ball->addComponent<PlayerController>()->Speed = 100;
  });
  rt().system<eng::InputSystem>().holdAxis("Horizontal", 1);
  rt().system<eng::InputSystem>().holdAxis("Vertical", -0.5f);
  runFor(0.5);
  const eng::Vec3 w = body->angularVelocity();
  EXPECT_GT(w.x, 0);
  EXPECT_NEAR(w.y, 0, 1e-5f);
  // A sphere resists turning equally about each axis, so inputs of 1 and -0.5 must give spins in
  // the ratio 1 to -0.5.
  EXPECT_NEAR(w.z, -0.5f * w.x, 0.01f * w.x) << "torque follows each axis";
}

TEST_F(PlayerControllerTest, WithoutABodyItLogsOnce) {
  loadScene("GamePlay 3-New", [] { eng::SceneObject::create("Ball")->addComponent<PlayerController>(); });
  // A message repeated on each frame would give three lines here.
  step(3);
  int lines = 0;
  for (const auto& l : log.lines()) lines += l.find("no Rigidbody") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace gb
