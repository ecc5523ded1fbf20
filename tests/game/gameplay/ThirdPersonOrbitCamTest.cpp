/*
 * Tests the orbit camera's choice of vehicle, its turning by the look axes, its retreat from walls
 * and its easing of view angle and offsets. With nothing turned, the camera sits at the vehicle's
 * position plus a pivot offset and a camera offset, and most checks compare against that sum.
 * Values that ease get a few seconds to settle before they are compared, while a single step is
 * used where the rate itself matters.
 */
#include "game/gameplay/ThirdPersonOrbitCam.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

// Three vehicles 20 units apart along X, each with a thin capsule 2 high; the orbit camera with
// its Camera; optionally a wall across the view behind vehicle 0 (a box 10 wide and high,
// 0.2 deep, its middle at z = wallZ).
class ThirdPersonOrbitCamTest : public gbtest::RuntimeTest {
 protected:
  void build(int storedVehicle, std::optional<float> wallZ = std::nullopt) {
    // Must come before the load, because the camera has already picked its vehicle when the scene
    // is ready.
    eng::Prefs::setInt("SelectedPlayer", storedVehicle);
    loadScene("GamePlay 3-New", [&] {
      // Tests build several scenes in a row, and the pointers from the previous one must not reach
      // the new camera's list.
      vehicles.clear();
      for (int i = 0; i < 3; ++i) {
        eng::SceneObject* v = eng::SceneObject::create("Vehicle" + std::to_string(i));
        v->transform().localPosition = {20.0f * i, 0, 0};
        auto* capsule = v->addComponent<eng::CapsuleCollider>();
        capsule->radius = 0.1f;
        capsule->height = 2;
        vehicles.push_back(v);
      }
      if (wallZ) {
        eng::SceneObject* wall = eng::SceneObject::create("Wall");
        wall->transform().localPosition = {0, 0, *wallZ};
        wall->addComponent<eng::BoxCollider>()->size = {10, 10, 0.2f};
      }
      eng::SceneObject* camObject = eng::SceneObject::create("OrbitCamera");
      camera = camObject->addComponent<eng::Camera>();
      orbit = camObject->addComponent<ThirdPersonOrbitCam>();
      for (auto* v : vehicles) orbit->player.push_back(v);
    });
  }
  eng::Vec3 camPos() const { return orbit->transform().position(); }
  eng::InputSystem& input() { return rt().system<eng::InputSystem>(); }

  std::vector<eng::SceneObject*> vehicles;
  eng::Camera* camera = nullptr;
  ThirdPersonOrbitCam* orbit = nullptr;
};

TEST_F(ThirdPersonOrbitCamTest, FollowsTheStoredVehicleOrVehicleZeroWhenTheIndexIsOutside) {
  const struct {
    int stored;
    int followed;
  } cases[] = {{2, 2}, {1, 1}, {3, 0}, {-4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    log.clear();
    build(c.stored);
    // The height of 1.7 and the depth of -3 are the component's default offsets added together.
    const eng::Vec3 behind{0, 1.7f, -3};  // pivot offset + camera offset, nothing turned
    const eng::Vec3 vehicle = vehicles[static_cast<size_t>(c.followed)]->transform().position();
    // No frame has run since the build, so the camera must not wait for its first update to take
    // its place.
    EXPECT_LT(eng::Vec3::distance(camPos(), vehicle + behind), 1e-4f) << "placed at creation";
    EXPECT_EQ(orbit->transform().rotation(), eng::Quat::identity());
    // The stored length is that of the offset less half a unit: about 3.448 - 0.5 = 2.948.
    EXPECT_NEAR(orbit->relCameraPosMag, behind.magnitude() - 0.5f, 1e-4f);

    vehicles[static_cast<size_t>(c.followed)]->transform().localPosition = vehicle + eng::Vec3{0, 0, 5};
    step();
    EXPECT_LT(eng::Vec3::distance(camPos(), vehicle + eng::Vec3{0, 0, 5} + behind), 1e-3f);
    EXPECT_EQ(log.contains("outside its 3 vehicles"), c.followed != c.stored);
  }
}

TEST_F(ThirdPersonOrbitCamTest, LookAxesTurnTheOrbitAndTheVerticalAngleStaysInItsLimits) {
  build(0);
  step();
  input().holdAxis("Mouse X", 1);
  runFor(1);
  // A fully held horizontal axis turns 400 degrees in a second, and the angle is not wrapped at
  // 360.
  EXPECT_NEAR(orbit->angleH, 400, 0.01f);
  input().holdAxis("Mouse X", 0);

  input().holdAxis("Mouse Y", 5);  // held within -1..1
  runFor(3);
  // Three seconds are long enough to run into the limit, 30 one way and -60 the other.
  EXPECT_FLOAT_EQ(orbit->angleV, 30);
  input().holdAxis("Mouse Y", -1);
  runFor(3);
  EXPECT_FLOAT_EQ(orbit->angleV, -60);
  input().holdAxis("Mouse Y", 0);

  // The pitch takes the vertical angle negated. The axes are released first, so the next frame
  // does not change the angles this aim was computed from.
  const eng::Quat aim = eng::Quat::euler(-orbit->angleV, orbit->angleH, 0);
  step();
  EXPECT_LT(eng::Quat::angle(orbit->transform().rotation(), aim), 0.01f);
}

TEST_F(ThirdPersonOrbitCamTest, AWallBehindTheVehiclePullsTheCameraInByHalfUnits) {
  const struct {
    const char* what;
    std::optional<float> wallZ;
    float depth;
  } cases[] = {
      {"free view", std::nullopt, -3},
      {"wall at -2.25", -2.25f, -2},
      {"wall right behind", -0.2f, 0},
  };
  // The depth is tried in half units from -3 towards the vehicle. The wall at -2.25 spans -2.35 to
  // -2.15, so -2.5 is still behind it and -2 is the first clear depth. The one at -0.2 also hides
  // -0.5, which leaves 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build(0, c.wallZ);
    runFor(2);
    EXPECT_NEAR(orbit->smoothCamOffset.z, c.depth, 1e-3f);
    EXPECT_NEAR(camPos().z, c.depth, 1e-3f);
    // Only the eased offset gives way to the wall, so the camera can return to full depth once the
    // view is free.
    EXPECT_FLOAT_EQ(orbit->targetCamOffset.z, -3) << "the setting stays";
  }
}

TEST_F(ThirdPersonOrbitCamTest, FieldOfViewAndOffsetsEaseTowardsTheirTargets) {
  build(0);
  ASSERT_FLOAT_EQ(orbit->defaultFOV, 60);
  orbit->SetFOV(40);
  step();
  // One frame closes a share of the gap equal to the frame time: 20/60 takes 60 down to about
  // 59.67.
  EXPECT_NEAR(camera->fieldOfView, 60 - 20 * static_cast<float>(kDt), 1e-4f);
  runFor(10);
  EXPECT_NEAR(camera->fieldOfView, 40, 0.01f);
  orbit->ResetFOV();
  step();
  // The same share on the way back gives about 40.33, so the change is eased and does not jump to
  // 60.
  EXPECT_GT(camera->fieldOfView, 40.1f);
  runFor(10);
  EXPECT_NEAR(camera->fieldOfView, 60, 0.01f);

  orbit->SetTargetOffsets({0, 2, 0}, {0, 0.5f, -2});
  // This replaces the camera offset's height of 0.5 and does not add to it: 2 + 1 gives the 3
  // checked below, where adding would give 3.5.
  orbit->SetYCamOffset(1);
  runFor(2);
  EXPECT_LT(eng::Vec3::distance(camPos(), {0, 3, -2}), 1e-3f);
  // The reset also undoes the separate height change, so both offsets are back at their defaults.
  orbit->ResetTargetOffsets();
  runFor(2);
  EXPECT_LT(eng::Vec3::distance(camPos(), {0, 1.7f, -3}), 1e-3f);
}

}  // namespace
}  // namespace gb
