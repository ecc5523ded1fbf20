/*
 * Tests a camera shake whose strength fades by a fixed amount each frame until it ends. The
 * fixture places the camera at a known rest pose and runs one frame, and each test then starts the
 * shake and measures how far the camera strays or how long the running flag stays set.
 */
#include "game/gameplay/ShakeCamera.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class ShakeCameraTest : public gbtest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    loadScene("GamePlay 3-New", [&] {
      camera = eng::SceneObject::create("Main Camera");
      camera->transform().localPosition = rest;
      camera->transform().localRotation = restRot;
      shake = camera->addComponent<ShakeCamera>();
      shake->shakePosition = true;
      shake->shakeRotation = true;
    });
    step();
  }
  eng::Vec3 pos() const { return camera->transform().position(); }
  const eng::Vec3 rest{1, 2, 3};
  const eng::Quat restRot = eng::Quat::euler(10, 20, 0);
  eng::SceneObject* camera = nullptr;
  ShakeCamera* shake = nullptr;
};

TEST_F(ShakeCameraTest, ShakesWithinTheDecayingIntensityAndEndsAfter25Frames) {
  shake->DoShake();
  EXPECT_TRUE(shake->isShakeRunning);
  float largest = 0;
  int frames = 0;
  // The cap of 100 keeps a shake that never ends from hanging the test.
  for (; shake->isShakeRunning && frames < 100; ++frames) {
    const float off = eng::Vec3::distance(pos(), rest);
    // The strength starts at 0.5 and loses 0.02 a frame, so at frame 10 the camera may be at most
    // 0.3 away, and after 25 frames nothing is left.
    EXPECT_LE(off, 0.5f - 0.02f * frames + 1e-4f) << "frame " << frames;
    largest = std::max(largest, off);
    step();
  }
  // Guards against a camera that never moves, which would pass the upper bound too.
  EXPECT_GT(largest, 0.05f);
  EXPECT_NEAR(frames, 25, 1);
  // The last shaken pose stays, within the last frame's intensity of the rest pose.
  EXPECT_LE(eng::Vec3::distance(pos(), rest), 0.03f);
}

TEST_F(ShakeCameraTest, ACallMidShakeTakesThePoseAgainWithoutASecondShake) {
  shake->DoShake();
  step(10);
  const eng::Vec3 shaken = pos();
  shake->DoShake();
  EXPECT_EQ(shake->OriginalPos, shaken);
  int frames = 0;
  for (; shake->isShakeRunning && frames < 100; ++frames) step();
  // Ten of the 25 frames had passed, which leaves 15; a restart would have counted about 25.
  EXPECT_NEAR(frames, 15, 1);  // the running shake went on; none restarted
}

TEST_F(ShakeCameraTest, DeactivatedMidShakeItShakesAgainLater) {
  shake->DoShake();
  step(5);
  camera->setActive(false);
  // The flag must drop at once: a call made while it is set starts no new shake, so a stale flag
  // would block the later one.
  EXPECT_FALSE(shake->isShakeRunning);
  camera->setActive(true);
  shake->DoShake();
  EXPECT_TRUE(shake->isShakeRunning);
  step();
  EXPECT_NE(pos(), shake->OriginalPos);
}

}  // namespace
}  // namespace gb
