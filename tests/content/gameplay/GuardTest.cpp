#include "content/gameplay/Guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/gameplay/RocketFlight.h"
#include "content/gameplay/WeaponEffects.h"
#include "content/levels/SetPieces.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/HitParticles_Enabler.h"
#include "services/controller/PlayerBuilder.h"
#include "services/controller/ThirdPersonCamera.h"
#include "services/controller/ThirdPersonPlayer.h"
#include "support/RuntimeFixture.h"

namespace content {
namespace {

using eng::SceneObject;
using eng::Vec3;

// A robot at the origin facing +Z on a wide ground, and a guard built as a level builds it, 8 m
// ahead across the road.
class GuardTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override { registerWeaponEffects(runtime); }

  void SetUp() override {
    gbtest::RuntimeTest::SetUp();
    loadScene("GamePlay 3-New", [&] {
      auto* floor = SceneObject::create("Ground")->addComponent<eng::BoxCollider>();
      floor->size = {200, 1, 200};
      floor->center = {0, -0.5f, 0};
      player = services::controller::buildPlayer({.name = "Player0"});
      auto* cam = SceneObject::create("Camera")->addComponent<services::controller::ThirdPersonCamera>();
      cam->target = &player->gameObject();
      player->camera = cam;
      SceneObject* g = levels::buildPatrol(SceneObject::create("Stretch1"), {0, 0, 0}, {0, 0, 40},
                                           levels::Patrol{1, 0.2f, 60}, 1, {1, 0, 0, 1}, 0.5f);
      guard = g->getComponent<Guard>();
    });
    step();
  }
  void hold(const char* axis, float v) { rt().system<eng::InputSystem>().holdAxis(axis, v); }
  float z() const { return player->transform().position().z; }

  services::controller::ThirdPersonPlayer* player = nullptr;
  Guard* guard = nullptr;
};

TEST_F(GuardTest, StepsInFrontOfTheRobotAndKnocksItBack) {
  // The robot heads up the road 3 m right of the centre line: the guard comes across to meet it.
  player->transform().setPosition({-3, 0, 0});
  hold("Vertical", 1);
  float furthest = -1e9f;
  for (int i = 0; i < 60 * 4; ++i) {
    step();
    furthest = std::max(furthest, z());
  }
  EXPECT_NEAR(guard->transform().position().x, -3, 0.3f) << "in the robot's way";
  EXPECT_LT(furthest, 8) << "never got past";
  EXPECT_LT(z(), furthest - 0.5f) << "thrown back from it";
  EXPECT_TRUE(guard->alive());
}

// The swing (degrees about the joint's x axis) of one of the guard's limbs.
float swingOf(const SceneObject& limb) {
  const Vec3 down = limb.transform().localRotation * Vec3{0, -1, 0};
  return std::atan2(down.z, -down.y) * eng::math::kRad2Deg;
}

TEST_F(GuardTest, ItsLegsSwingWhileItWalksAndHangStillOnceItStandsInTheRobotsWay) {
  SceneObject* leg = guard->gameObject().findChild("LegL");
  ASSERT_NE(leg, nullptr);
  EXPECT_TRUE(leg->getComponentsInChildren<eng::Collider>(true).empty()) << "drawn only";
  // The robot stands still 8 m away, 4 m off the guard's line: the guard walks across to it…
  player->transform().setPosition({4, 0, 0});
  float widest = 0;
  for (int i = 0; i < 30; ++i) {
    step();
    widest = std::max(widest, std::abs(swingOf(*leg)));
  }
  EXPECT_GT(widest, 10.0f) << "walking";
  // …and stands in front of it.
  runFor(3);
  EXPECT_NEAR(guard->transform().position().x, 4, 0.3f);
  const eng::Quat standing = leg->transform().localRotation;
  runFor(1);
  EXPECT_LT(std::abs(swingOf(*leg)), 0.5f) << "standing straight";
  EXPECT_EQ(leg->transform().localRotation, standing) << "and still";
}

// Each of the robot's weapons beats it: blows and shots take their damage, a rocket all of it.
struct BeatCase {
  const char* name;
  float standAt;  // z of the robot, facing the guard at z = 8
  std::function<void(services::controller::ThirdPersonPlayer&)> attack;
  double interval;
  int blowsAtMost;
};

class GuardBeatenTest : public GuardTest, public ::testing::WithParamInterface<BeatCase> {};

TEST_P(GuardBeatenTest, GoesInABlast) {
  const BeatCase& c = GetParam();
  player->transform().setPosition({0, 0, c.standAt});
  step(2);
  int blows = 0;
  while (guard->alive() && blows < c.blowsAtMost + 3) {
    c.attack(*player);
    ++blows;
    runFor(c.interval);
  }
  runFor(1);
  EXPECT_FALSE(guard->alive());
  EXPECT_LE(blows, c.blowsAtMost);
  EXPECT_FALSE(guard->gameObject().activeSelf()) << "gone from the road";
  EXPECT_FALSE(eng::Scenes::findObjectsOfType<gb::HitParticles_Enabler>().empty()) << "in a blast";
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, GuardBeatenTest,
    ::testing::Values(BeatCase{"Kicks", 6.5f, [](auto& p) { p.kick(); }, 0.55, 3},
                      BeatCase{"Punches", 6.5f, [](auto& p) { p.punch(); }, 0.4, 4},
                      BeatCase{"Shots", 3, [](auto& p) { p.fire(); }, 0.2, 6},
                      BeatCase{
                          "ARocket", 2,
                          [](auto& p) {
                            SceneObject* rocket = eng::instantiate(eng::Resources::loadPrefab(kRocketPrefab));
                            rocket->transform().setPosition(p.transform().position() + Vec3{0, 1.2f, 1.5f});
                          },
                          1.0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Armoured, it outlasts a rocket, which takes only rocketDamage off its health; shots finish it.
TEST_F(GuardTest, AnArmouredOneOutlastsARocketAndFallsToShots) {
  guard->health = 100;
  guard->rocketDamage = 40;
  player->transform().setPosition({0, 0, 2});
  step(2);
  SceneObject* rocket = eng::instantiate(eng::Resources::loadPrefab(kRocketPrefab));
  rocket->transform().setPosition(player->transform().position() + Vec3{0, 1.2f, 1.5f});
  runFor(1);
  ASSERT_TRUE(guard->alive());
  EXPECT_FLOAT_EQ(guard->health, 60);
  int shots = 0;
  while (guard->alive() && shots < 10) {
    player->fire();
    ++shots;
    runFor(0.2);
  }
  EXPECT_FALSE(guard->alive());
  EXPECT_EQ(shots, 6);
}

}  // namespace
}  // namespace content
