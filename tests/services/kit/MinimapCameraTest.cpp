/*
 * Drives a camera that hangs above a target and draws into a corner of the screen, then reads back
 * its transform and the render system's last frame. One scene runs through it all: the car moves
 * and turns, the picture switches to the car's heading, and at last the car is destroyed. Later
 * checks rely on the pose that earlier steps left.
 */
#include "services/kit/MinimapCamera.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "support/RuntimeFixture.h"

namespace services::kit {
namespace {

using eng::Vec3;

void expectNear(Vec3 a, Vec3 b, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

class MinimapCameraTest : public gbtest::RuntimeTest {};

TEST_F(MinimapCameraTest, FollowsItsTargetFromAboveAndDrawsInItsCornerAfterTheMainView) {
  eng::SceneObject* car = nullptr;
  MinimapCamera* minimap = nullptr;
  loadScene("Road", [&] {
    auto* main = eng::SceneObject::create("Main Camera");
    main->tag = eng::Camera::kMainTag;
    main->addComponent<eng::Camera>();
    car = eng::SceneObject::create("Car");
    car->transform().setPosition({3, 1, 4});
    minimap = MinimapCamera::create("Minimap", car, {0.75f, 0, 0.25f, 0.3f}, 50);
  });
  step();
  // The expected height is the car's new y of 2 plus the 50 passed to create.
  car->transform().setPosition({-7, 2, 12});
  car->transform().setRotation(eng::Quat::euler(0, 90, 0));
  step();
  expectNear(minimap->transform().position(), {-7, 52, 12});
  expectNear(minimap->transform().forward(), {0, -1, 0}, "looks straight down");
  expectNear(minimap->transform().up(), {0, 0, 1}, "north up");

  // The 90° yaw has carried the car's forward from +z to +x, so that becomes up.
  minimap->rotateWithTarget = true;
  step();
  expectNear(minimap->transform().up(), {1, 0, 0}, "the car's heading up");

  const auto& cameras = rt().system<eng::RenderSystem>().lastFrame().cameras;
  // A wrong count must end the test here, since the lines below index both entries.
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_TRUE(cameras[0].main);
  EXPECT_EQ(cameras[0].viewport, (eng::Rect{0, 0, 1, 1}));
  EXPECT_EQ(cameras[1].camera, minimap->getComponent<eng::Camera>());
  EXPECT_EQ(cameras[1].viewport, (eng::Rect{0.75f, 0, 0.25f, 0.3f}));

  eng::destroy(car);
  step(2);
  expectNear(minimap->transform().position(), {-7, 52, 12}, "stays where it was");
}

}  // namespace
}  // namespace services::kit
