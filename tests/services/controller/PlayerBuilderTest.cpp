/*
 * Builds the player with buildPlayer() in a small scene and checks its parts and how they move in
 * play. Input is held on named axes, frames are stepped, and the poses of limbs and wheels are
 * then read from their local rotations. Two helpers turn those rotations into angles: forwardSwing
 * for arms and legs, steerOf for wheels. Held axes keep their value between steps, so a test that
 * needs the robot at rest sets the axis back to 0 and lets time pass.
 */
#include "services/controller/PlayerBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "services/controller/ThirdPersonCamera.h"
#include "support/RuntimeFixture.h"

namespace services::controller {
namespace {

using eng::SceneObject;
using eng::Vec3;

// The angle (degrees) a limb pivot swings its limb forward: 0 hanging straight down, positive
// with the limb's end ahead of the joint (+Z).
float forwardSwing(const SceneObject& pivot) {
  // Rotates the hanging direction by the pivot: unrotated it gives atan2(0, 1) = 0 degrees, and a
  // limb pointing along +Z gives atan2(1, 0) = 90.
  const Vec3 down = pivot.transform().localRotation * Vec3{0, -1, 0};
  return std::atan2(down.z, -down.y) * eng::math::kRad2Deg;
}

// The angle (degrees) a wheel's axle is turned from straight across the car.
float steerOf(const SceneObject& wheel) {
  // The axle is the wheel's local up. Rolling turns the wheel about that axis and leaves it in
  // place, so only steering shows. The absolute values fold left and right together, giving 0 to
  // 90 degrees.
  const Vec3 axle = wheel.transform().localRotation * Vec3::up();
  return std::atan2(std::abs(axle.z), std::abs(axle.x)) * eng::math::kRad2Deg;
}

class PlayerBuilderTest : public gbtest::RuntimeTest {
 protected:
  void SetUp() override {
    gbtest::RuntimeTest::SetUp();
    loadScene("Arena", [&] {
      auto* ground = SceneObject::create("Ground")->addComponent<eng::BoxCollider>();
      ground->size = {200, 1, 200};
      // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
      ground->center = {0, -0.5f, 0};
      player = buildPlayer();
      auto* cam = SceneObject::create("Camera")->addComponent<ThirdPersonCamera>();
      // The link is needed both ways: the camera follows the player, and the player holds the
      // camera.
      cam->target = &player->gameObject();
      player->camera = cam;
    });
    step();
  }
  void hold(const char* axis, float v) { rt().system<eng::InputSystem>().holdAxis(axis, v); }
  SceneObject& robot() const { return *player->robotVisual; }
  // The widest forward swing of a limb over `seconds` of play, either way.
  float widestSwing(const char* limb, double seconds) {
    float widest = 0;
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      step();
      // The largest value over all frames is kept, because a single sample could catch a swinging
      // limb as it passes the upright.
      widest = std::max(widest, std::abs(forwardSwing(*robot().findChild(limb))));
    }
    return widest;
  }

  ThirdPersonPlayer* player = nullptr;
};

TEST_F(PlayerBuilderTest, TheLooksAreManyPartsAndOnlyTheTwoBodiesCollide) {
  SceneObject& root = player->gameObject();
  const auto colliders = root.getComponentsInChildren<eng::Collider>(true);
  // One collider for each body; a collider left on any decorative part would raise the count.
  ASSERT_EQ(colliders.size(), 2u);
  auto* capsule = player->robotBody->getComponent<eng::CapsuleCollider>();
  auto* box = player->carBody->getComponent<eng::BoxCollider>();
  ASSERT_TRUE(capsule && box);
  EXPECT_FLOAT_EQ(capsule->radius, 0.4f);
  EXPECT_FLOAT_EQ(capsule->height, 1.8f);
  EXPECT_EQ(box->size, (Vec3{1.8f, 1.0f, 3.8f}));
  // Half the height of 1.0 below 0.65 leaves the box's underside 0.15 above the player's origin.
  EXPECT_EQ(box->center, (Vec3{0, 0.65f, 0}));

  EXPECT_GE(player->robotVisual->getComponentsInChildren<eng::MeshRenderer>(true).size(), 15u);
  EXPECT_GE(player->carVisual->getComponentsInChildren<eng::MeshRenderer>(true).size(), 12u);
  for (const char* part :
       {"Head", "Torso", "ArmL", "ArmR", "LegL", "LegR", "LegL/ShinWheel", "LegR/ShinWheel", "Head/Visor"})
    EXPECT_NE(robot().findChild(part), nullptr) << part;
  ASSERT_EQ(player->wheels.size(), 4u);
  for (const auto& w : player->wheels) {
    // Wheels hang directly under the car's visual, so their local rotation is measured against the
    // car.
    EXPECT_EQ(w->parent(), player->carVisual.get());
    // The spoke that shows the wheel turning stands out of both faces of the tyre (a cylinder two
    // units high), not hidden inside it.
    SceneObject* spoke = w->findChild("Spoke");
    ASSERT_NE(spoke, nullptr);
    EXPECT_GT(spoke->transform().localScale.get().y / 2, 1.0f);
  }
}

TEST_F(PlayerBuilderTest, TheRobotsLimbsSwingWithItsPaceAndHangStillAtRest) {
  // Measured before any axis is held, so this is the resting pose.
  EXPECT_LT(widestSwing("LegL", 1), 1.0f) << "standing: the legs hang straight";
  hold("Vertical", 1);
  EXPECT_GT(widestSwing("LegL", 1.2), 20.0f) << "walking: the legs swing";
  EXPECT_GT(widestSwing("ArmR", 0.8), 15.0f) << "and the arms with them";
  // A slow walk swings them less often: fewer passes through the upright in the same time.
  auto passes = [&](float stick) {
    hold("Vertical", stick);
    // A second at the new stick value lets the pace settle before counting.
    runFor(1);
    int n = 0;
    float last = forwardSwing(*robot().findChild("LegL"));
    for (int i = 0; i < 120; ++i) {
      step();
      const float now = forwardSwing(*robot().findChild("LegL"));
      // Adds 1 when the angle changes sign between frames: from -5 to 5 counts, from 5 to 8 does
      // not.
      n += (last < 0) != (now < 0);
      last = now;
    }
    return n;
  };
  // The declarators are evaluated left to right, so the brisk walk is measured first and the slow
  // one follows from it.
  const int brisk = passes(1), slow = passes(0.35f);
  EXPECT_GT(brisk, slow);
  hold("Vertical", 0);
  // The swing needs time to die away after the stick is released.
  runFor(1.5);
  EXPECT_LT(widestSwing("LegR", 0.5), 1.0f) << "back at rest";
}

TEST_F(PlayerBuilderTest, AKickSwingsTheRightLegForwardAndAPunchTheRightArm) {
  player->kick();
  // The pose is sampled part-way through the kick, so this frame count depends on the kick's
  // timing; the same goes for the punch below.
  step(12);
  EXPECT_GT(forwardSwing(*robot().findChild("LegR")), 60) << "the kick's leg is out in front";
  // Leaves the kick a second to finish before the punch starts.
  runFor(1);
  player->punch();
  step(10);
  EXPECT_GT(forwardSwing(*robot().findChild("ArmR")), 60) << "the punch's arm is out in front";
}

TEST_F(PlayerBuilderTest, TheCarsWheelsRollWithItsSpeedStandStillAtRestAndTheFrontOnesSteer) {
  player->transformTo(PlayerMode::Car);
  // Gives the change into the car time to finish before the wheels are sampled.
  runFor(1);
  auto poses = [&] {
    std::vector<eng::Quat> q;
    q.reserve(player->wheels.size());
    for (const auto& w : player->wheels) q.push_back(w->transform().localRotation);
    return q;
  };
  const auto resting = poses();
  runFor(0.5);
  const auto stillResting = poses();
  // Exact equality is intended: a wheel at rest must not creep at all.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(resting[i], stillResting[i]) << "wheel " << i << " at rest";

  hold("Vertical", 1);
  runFor(0.5);
  const auto rolling = poses();
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(rolling[i] == resting[i]) << "wheel " << i << " rolls";
  // The wheels are rolling here, and that must not read as steering.
  for (const auto& w : player->wheels) EXPECT_LT(steerOf(*w), 0.5f) << "straight ahead";

  hold("Horizontal", 1);
  runFor(0.4);
  // Indices 0 and 1 are the front wheels, 2 and 3 the rear; code that fills wheels has to keep
  // this order. The front pair must come within 1 degree of maxWheelSteer after 0.4 seconds.
  EXPECT_NEAR(steerOf(*player->wheels[0]), player->maxWheelSteer, 1);
  EXPECT_NEAR(steerOf(*player->wheels[1]), player->maxWheelSteer, 1);
  EXPECT_LT(steerOf(*player->wheels[2]), 0.5f) << "the rear wheels do not steer";
  EXPECT_LT(steerOf(*player->wheels[3]), 0.5f);
}

}  // namespace
}  // namespace services::controller
