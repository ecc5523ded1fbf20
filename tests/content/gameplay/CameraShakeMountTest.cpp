#include "content/gameplay/CameraShakeMount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "game/gameplay/ShakeCamera.h"
#include "support/RuntimeFixture.h"

namespace content {
namespace {

using eng::SceneObject;
using eng::Vec3;

// A follow rig that places itself after every frame's updates, as the player camera's does.
class RigMotion final : public eng::Component {
 public:
  Vec3 perFrame;
  void lateUpdate() override { transform().setPosition(transform().position() + perFrame); }
};

class CameraShakeMountTest : public gbtest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    loadScene("GamePlay 3-New", [&] {
      rig = SceneObject::create("PlayerCamera");
      rig->transform().localPosition = {5, 3, -7};
      motion = rig->addComponent<RigMotion>();
      SceneObject* lens = SceneObject::create("CameraShake", rig);
      shake = lens->addComponent<ShakeCamera>();
      shake->shakePosition = true;
      shake->shakeRotation = true;
      shake->shakeIntensity = 0.3f;
      lens->addComponent<CameraShakeMount>();
    });
    step();
  }
  using ShakeCamera = gb::ShakeCamera;
  float offset() const { return (shake->transform().position() - rig->transform().position()).magnitude(); }

  SceneObject* rig = nullptr;
  RigMotion* motion = nullptr;
  ShakeCamera* shake = nullptr;
};

TEST_F(CameraShakeMountTest, WhileTheRigMovesEachShakenFrameStaysAroundWhereTheRigIsNow) {
  motion->perFrame = {2, 0, 1.5f};  // far more per frame than the shake's reach
  shake->DoShake();
  float largest = 0;
  int frames = 0;
  while (shake->isShakeRunning && frames < 60) {
    step();
    ++frames;
    EXPECT_LE(offset(), 0.3f + 1e-3f) << "frame " << frames;
    largest = std::max(largest, offset());
    // Every third frame the rig is also moved from outside between frames (a snap to the start).
    if (frames % 3 == 0) rig->transform().setPosition(rig->transform().position() + Vec3{0, 0, -4});
  }
  EXPECT_FALSE(shake->isShakeRunning);
  EXPECT_GT(largest, 0.02f) << "the camera did shake";
}

TEST_F(CameraShakeMountTest, AfterTheShakeTheCameraRestsAtTheRigsOrigin) {
  motion->perFrame = {0.5f, 0, 0};
  shake->DoShake();
  runFor(1);
  ASSERT_FALSE(shake->isShakeRunning);
  step(3);
  const eng::Transform& t = shake->transform();
  EXPECT_LT(offset(), 1e-5f);
  EXPECT_LT(t.localPosition.get().magnitude(), 1e-5f);
  const eng::Quat r = t.localRotation;
  EXPECT_NEAR(std::abs(r.w), 1, 1e-5f) << "no tilt left behind";

  // A later blast shakes again.
  shake->DoShake();
  step();
  EXPECT_TRUE(shake->isShakeRunning);
}

}  // namespace
}  // namespace content
