/*
 * Checks where a follow camera stands after simulated steps: a fixed distance behind its pivot,
 * turned by the mouse axes, and pulled forward when a collider blocks the view. The tests start
 * with build(), which loads a target and camera and advances one step so that the camera has been
 * placed before anything is measured. Expected positions come from the live target and camera
 * fields rather than from copied defaults.
 */
#include "services/controller/ThirdPersonCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/RuntimeFixture.h"

namespace services::controller {
namespace {

class ThirdPersonCameraTest : public gbtest::RuntimeTest {
 protected:
  void build(bool wallBehind = false) {
    loadScene("Orbit", [&] {
      target = eng::SceneObject::create("Target");
      target->addComponent<eng::Rigidbody>();
      target->addComponent<eng::SphereCollider>()->center = {0, 1, 0};
      if (wallBehind) {
        eng::SceneObject* wall = eng::SceneObject::create("Wall");
        wall->transform().setPosition({0, 2, -3});
        // With a depth of 0.5 centred on z = -3, the face towards the target lies at -3 + 0.25 =
        // -2.75.
        wall->addComponent<eng::BoxCollider>()->size = {10, 6, 0.5f};
      }
      camera = eng::SceneObject::create("Camera")->addComponent<ThirdPersonCamera>();
      camera->target = target;
      camera->setPitch(0);
    });
    step();
  }
  // The pivot for a target at rest. While the camera is still catching up with a moved target, its
  // own pivot lags behind this value.
  eng::Vec3 pivot() const { return target->transform().position() + camera->pivotOffset; }
  eng::Vec3 camPos() const { return camera->transform().position(); }

  eng::SceneObject* target = nullptr;
  ThirdPersonCamera* camera = nullptr;
};

TEST_F(ThirdPersonCameraTest, TheOrbitAngleSetterPlacesTheCameraAndTheLookAxesTurnIt) {
  build();
  EXPECT_LT(eng::Vec3::distance(camPos(), pivot() + eng::Vec3{0, 0, -camera->distance}), 1e-3f)
      << "behind, on +Z";

  camera->setOrbitAngle(90);
  step();
  EXPECT_FLOAT_EQ(camera->orbitAngle(), 90);
  EXPECT_LT(eng::Vec3::distance(camPos(), pivot() + eng::Vec3{-camera->distance, 0, 0}), 1e-3f);
  EXPECT_GT(eng::Vec3::dot(camera->transform().forward(), {1, 0, 0}), 0.999f) << "looking at the pivot";

  auto& input = rt().system<eng::InputSystem>();
  input.holdAxis("Mouse X", 1);
  runFor(1);
  EXPECT_NEAR(camera->orbitAngle(), 90 + camera->lookSpeed, 4);
  // A held axis keeps its value until it is changed, so the yaw input has to be released before
  // the pitch is tried.
  input.holdAxis("Mouse X", 0);

  input.holdAxis("Mouse Y", -1);  // looking down raises the camera, up to maxPitch
  runFor(2);
  EXPECT_FLOAT_EQ(camera->pitch(), camera->maxPitch);
  EXPECT_GT(camPos().y, pivot().y + 1);
  input.holdAxis("Mouse Y", 1);
  runFor(3);
  EXPECT_FLOAT_EQ(camera->pitch(), camera->minPitch);
  camera->setPitch(500);
  EXPECT_FLOAT_EQ(camera->pitch(), camera->maxPitch);
}

TEST_F(ThirdPersonCameraTest, FollowsSmoothlyAndAWallPullsItIn) {
  build(true);
  EXPECT_GT(camPos().z, -2.75f) << "in front of the wall's face at z = -2.75";
  EXPECT_LT(camPos().z, -2.4f);

  target->transform().setPosition({0, 0, 20});
  step();
  // Following at once would give z = 20 - distance. The camera must still be more than 10 m short
  // of that.
  EXPECT_LT(camPos().z, 20 - camera->distance - 10) << "the pivot trails behind a jump of the target";
  runFor(2);
  EXPECT_LT(eng::Vec3::distance(camPos(), pivot() + eng::Vec3{0, 0, -camera->distance}), 0.01f)
      << "then catches up";
}

TEST_F(ThirdPersonCameraTest, AWallBesideTheSightLinePullsItInAndItEasesBackOut) {
  build();
  // A building's corner a quarter metre beside the line from the pivot back to the camera.
  eng::SceneObject* wall = eng::SceneObject::create("Corner");
  // The box reaches from x = 2.65 - 2.4 = 0.25 outwards, so a bare ray along x = 0 would miss it.
  // The camera has to react to obstacles near the line as well.
  wall->transform().setPosition({2.65f, 2, -3});
  wall->addComponent<eng::BoxCollider>()->size = {4.8f, 6, 0.5f};
  step(2);
  const float pulled = camPos().z;
  EXPECT_GT(pulled, -2.75f) << "in front of the corner's face";
  wall->setActive(false);
  step(2);
  EXPECT_LT(camPos().z, pulled - 0.05f) << "going back out";
  EXPECT_GT(camPos().z, pulled - 0.5f) << "but not in one jump";
  runFor(1.5);
  // Comparing with -distance relies on the pivot being at z = 0.
  EXPECT_NEAR(camPos().z, -camera->distance, 0.01f);
}

}  // namespace
}  // namespace services::controller
