/*
 * Tests a spent shell that is pushed once along its forward direction and removes itself half a
 * second later. Shells are made from a registered prefab in an empty scene; the first test works
 * the random force back out of the velocity, and the second follows the shell's lifetime through a
 * reference.
 */
#include "game/gameplay/ShellRemover_Handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class ShellRemover_HandlerTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override {
    runtime.resources().registerPrefab("Shell", [](eng::SceneObject& root) {
      // With gravity off, the push is the only thing that changes the velocity.
      root.addComponent<eng::Rigidbody>()->useGravity = false;
      root.addComponent<ShellRemover_Handler>();
    });
  }
  void SetUp() override {
    RuntimeTest::SetUp();
    loadScene("GamePlay 3-New", [] {});
    step();
  }
  eng::SceneObject* shell(eng::Quat rotation = {}) {
    return eng::instantiate(eng::Resources::loadPrefab("Shell"), {}, rotation);
  }
};

TEST_F(ShellRemover_HandlerTest, ThrownOnceAlongItsForwardWithAWholeForceFrom40To69) {
  const eng::Quat sideways = eng::Quat::euler(0, 90, 0);
  const eng::Vec3 forward = sideways * eng::Vec3::forward();
  std::set<int> forces;
  for (int i = 0; i < 60; ++i) {
    eng::Rigidbody* body = shell(sideways)->getComponent<eng::Rigidbody>();
    // Frames as long as one fixed step give one physics step each.
    step(2, eng::Time::fixedDeltaTime());  // the push in the first step, none in the second
    const eng::Vec3 v = body->velocity();
    // Velocity along the forward divided by the step length gives the force for a mass of 1. A
    // second push would double it, to 80 at least, which is above the upper limit.
    const float force = (v.x * forward.x + v.y * forward.y + v.z * forward.z) / eng::Time::fixedDeltaTime();
    EXPECT_NEAR(v.x - forward.x * force * eng::Time::fixedDeltaTime(), 0, 1e-3) << "along the forward only";
    EXPECT_NEAR(force, std::round(force), 1e-2);
    forces.insert(static_cast<int>(std::lround(force)));
  }
  EXPECT_GE(*forces.begin(), 40);
  EXPECT_LE(*forces.rbegin(), 69);
  // Thirty values are possible and 60 draws should hit about 26 of them, so 15 leaves ample room
  // for chance.
  EXPECT_GT(forces.size(), 15u) << "drawn at random";
}

TEST_F(ShellRemover_HandlerTest, RemovedHalfASecondLaterAndHeldWhileThePauseLasts) {
  eng::Ref<eng::SceneObject> first(shell());
  runFor(0.45);
  EXPECT_TRUE(first);
  runFor(0.1);
  EXPECT_FALSE(first);

  eng::Ref<eng::SceneObject> paused(shell());
  eng::Time::setTimeScale(0.0001f);
  // Ten seconds at this scale are only 0.001 s of game time.
  runFor(10);
  EXPECT_TRUE(paused) << "the pause holds the shell in the scene";
  eng::Time::setTimeScale(1);
  runFor(0.55);
  EXPECT_FALSE(paused);
}

}  // namespace
}  // namespace gb
