/*
 * Drives a follow camera frame by frame and checks its path around a list of targets. The fixture
 * builds the camera and as many targets as asked for, spaced apart in position and yaw; tests then
 * move them and step the clock. They cover the cycling order, the damping of yaw and height, the
 * resting pose, and what happens when the current target is destroyed.
 */
#include "game/menu/SmoothFollowMainMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class SmoothFollowMainMenuTest : public gbtest::RuntimeTest {
 protected:
  void build(int targets) {
    loadScene("MainMenu", [&] {
      camera = eng::SceneObject::create("Main Camera");
      follow = camera->addComponent<SmoothFollowMainMenu>();
      for (int i = 0; i < targets; ++i) {
        eng::SceneObject* t = eng::SceneObject::create("Show" + std::to_string(i));
        // Target i stands at x = 100 * i with yaw 90 * i, so target 2 is at x = 200 facing 180
        // degrees and each switch forces a visible turn.
        t->transform().setPosition({100.0f * i, 0, 0});
        t->transform().setEulerAngles({0, 90.0f * i, 0});
        pieces.push_back(t);
        follow->target.push_back(t);
      }
    });
  }
  eng::SceneObject* camera = nullptr;
  SmoothFollowMainMenu* follow = nullptr;
  std::vector<eng::SceneObject*> pieces;
};

TEST_F(SmoothFollowMainMenuTest, CirclesThreeTargetsInTurnEveryFiveSecondsAndGlidesBetweenThem) {
  build(3);
  for (int i = 0; i < 3; ++i) pieces[i]->transform().setPosition({100.0f * i, 10.0f * i, 0});
  std::vector<int> order;
  float largestTurn = 0, largestRise = 0;
  runFor(1);  // settle the first frames' approach from the origin
  // 960 frames are 16 seconds at 60 frames per second. With the settling second before them the
  // run ends at 17 s, past the switches at 5, 10 and 15 s but before a fourth, hence the order 0,
  // 1, 2, 0.
  for (int frame = 0; frame < 60 * 16; ++frame) {
    const float yaw = camera->transform().eulerAngles().y;
    const float y = camera->transform().position().y;
    step();
    // deltaAngle gives the wrapped difference, so passing from 359 to 1 degree counts as 2 and not
    // as 358.
    largestTurn =
        std::max(largestTurn, std::abs(eng::math::deltaAngle(yaw, camera->transform().eulerAngles().y)));
    largestRise = std::max(largestRise, std::abs(camera->transform().position().y - y));
    if (order.empty() || order.back() != follow->currentTargetIndex())
      order.push_back(follow->currentTargetIndex());
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
  // Targets differ by 90° (180° back to the first) and 10 height units (20 back).
  EXPECT_LT(largestTurn, 180 * 3 * kDt + 0.01) << "the angle glides by the rotation damping";
  // The worst case is the first frame after a switch from height 20 to 0: 20 * 2 / 60, about 0.67
  // units.
  EXPECT_LT(largestRise, 20 * 2 * kDt + 0.01) << "the height glides by the height damping";
  // The lower bound keeps the test from passing with a camera that does not turn.
  EXPECT_GT(largestTurn, 1.0f);
}

TEST_F(SmoothFollowMainMenuTest, SettlesBehindTheTargetAtItsHeightLookingAtIt) {
  build(1);
  pieces[0]->transform().setPosition({5, 2, -3});
  runFor(12);
  const eng::Vec3 cam = camera->transform().position();
  const eng::Vec3 wanted = eng::Vec3{5, 2, -3} - 20.0f * eng::Vec3::forward();
  EXPECT_NEAR(cam.x, wanted.x, 0.05f);
  EXPECT_NEAR(cam.z, wanted.z, 0.05f);
  // The camera rests 12 units above the target, so at y = 14, and not level with it.
  EXPECT_NEAR(cam.y, 2 + 12, 0.05f);
  const eng::Vec3 towards = (eng::Vec3{5, 2, -3} - cam).normalized();
  EXPECT_GT(eng::Vec3::dot(camera->transform().forward(), towards), 0.9999f);
}

TEST_F(SmoothFollowMainMenuTest, TurnsTheShortWayWhenTheAnglesLie350DegreesApart) {
  build(1);
  pieces[0]->transform().setEulerAngles({0, 350, 0});
  camera->transform().setEulerAngles({0, 0, 0});
  step();
  // One frame of damping: 3 × dt of the difference, which is -10°, not +350°.
  const float expected = 360.0f - 10.0f * 3.0f * static_cast<float>(kDt);
  EXPECT_NEAR(camera->transform().eulerAngles().y, expected, 0.01f);
}

TEST_F(SmoothFollowMainMenuTest, SwitchTargetReplacesTheFirstEntryAndAMissingTargetHoldsTheCamera) {
  build(2);
  eng::SceneObject* extra = eng::SceneObject::create("Extra");
  follow->extraTarget = extra;
  follow->switchTarget();
  ASSERT_EQ(follow->target.size(), 2u);
  EXPECT_TRUE(follow->target[0] == extra);
  EXPECT_TRUE(follow->target[1] == pieces[1]);

  // Entry 0 is the current target, so destroying it leaves the camera nothing to follow. The two
  // seconds below stay short of the five-second switch to entry 1.
  eng::destroy(extra);
  step();
  const eng::Vec3 held = camera->transform().position();
  runFor(2);
  EXPECT_EQ(camera->transform().position(), held);
}

}  // namespace
}  // namespace gb
