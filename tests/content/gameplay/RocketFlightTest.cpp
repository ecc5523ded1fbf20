#include "content/gameplay/RocketFlight.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/gameplay/WeaponEffects.h"
#include "content/levels/SetPieces.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameplayTestSupport.h"
#include "game/gameplay/HitParticles_Enabler.h"
#include "game/gameplay/LauncherMechanics_Handler.h"
#include "game/gameplay/ShakeCamera.h"
#include "services/controller/PlayerBuilder.h"
#include "support/RuntimeFixture.h"

namespace content {
namespace {

using eng::SceneObject;
using eng::Vec3;

// A player on the ground at the origin facing +Z, armed as the gameplay scene arms it: a
// launcher firing "Effects/Rocket" from a port ahead of its colliders. The headless physics
// reports the rocket's trigger sphere (on a kinematic body) against static and dynamic colliders.
class RocketFlightTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override { registerWeaponEffects(runtime); }

  void build(const std::function<void()>& more = {}) {
    loadScene("GamePlay 3-New", [&] {
      SceneObject* ground = SceneObject::create("Ground");
      auto* floor = ground->addComponent<eng::BoxCollider>();
      floor->size = {200, 1, 200};
      floor->center = {0, -0.5f, 0};
      player = services::controller::buildPlayer({.name = "Player0"});
      SceneObject* port = SceneObject::create("RocketPort", &player->gameObject());
      port->transform().localPosition = {0.45f, 1.5f, 2.3f};
      launcher = player->gameObject().addComponent<gb::LauncherMechanics_Handler>();
      launcher->rocketSpawn_Point = port;
      launcher->rocket = eng::Resources::loadPrefab(kRocketPrefab);
      if (more) more();
    });
    step();
  }
  // A camera rig's shaking lens at a world position.
  gb::ShakeCamera* lens(const char* name, Vec3 at) {
    SceneObject* o = SceneObject::create(name);
    o->transform().localPosition = at;
    auto* shake = o->addComponent<gb::ShakeCamera>();
    shake->shakePosition = true;
    return shake;
  }
  std::vector<RocketFlight*> rockets() { return rt().world().findObjectsOfType<RocketFlight>(); }
  std::vector<gb::HitParticles_Enabler*> blasts() {
    return rt().world().findObjectsOfType<gb::HitParticles_Enabler>();
  }

  services::controller::ThirdPersonPlayer* player = nullptr;
  gb::LauncherMechanics_Handler* launcher = nullptr;
};

TEST_F(RocketFlightTest, ARocketFromTheLauncherBringsARoadBlockDownWithABlastAndShakesOnlyTheNearCamera) {
  SceneObject* block = nullptr;
  gb::ShakeCamera *near = nullptr, *far = nullptr;
  build([&] {
    SceneObject* stretch = SceneObject::create("Stretch1");
    block = levels::buildRoadblock(stretch, {0, 0, 0}, {0, 0, 40}, 0.5f, 1, {1, 0.2f, 0.1f, 1});
    near = lens("NearCamera", {0, 3, -7});  // ~27 m from the wall
    far = lens("FarCamera", {0, 3, -25});   // ~45 m from the wall
  });
  SceneObject* wall = block->findChild(levels::kRoadblockWall);
  SceneObject* rubble = block->findChild("Rubble");
  ASSERT_TRUE(wall && rubble);
  ASSERT_TRUE(wall->activeSelf());
  ASSERT_FALSE(rubble->activeSelf());

  launcher->rocketLauncher_Clicked();
  runFor(gb::LauncherMechanics_Handler::kLaunchDelay + 0.05);
  ASSERT_EQ(rockets().size(), 1u);
  const Vec3 heading = rockets()[0]->direction();
  EXPECT_NEAR(heading.z, 1, 1e-4f) << "flies the player's heading";

  // 17 m to the wall at 26 m/s.
  int frames = 0;
  while (!rockets().empty() && frames < 120) {
    step();
    ++frames;
  }
  ASSERT_TRUE(rockets().empty()) << "the rocket is gone once it hits";
  EXPECT_LT(frames, 50);
  EXPECT_FALSE(wall->activeSelf()) << "the wall comes down";
  EXPECT_TRUE(rubble->activeSelf()) << "and leaves its rubble";
  ASSERT_EQ(blasts().size(), 1u);
  const Vec3 at = blasts()[0]->transform().position();
  EXPECT_NEAR(at.z, 20, 1.0f) << "the blast is at the wall";
  EXPECT_NEAR(at.x, 0.45f, 0.1f);
  EXPECT_TRUE(near->isShakeRunning);
  EXPECT_FALSE(far->isShakeRunning) << "beyond the shake's range";

  // The wall is down: a second rocket flies through where it stood.
  launcher->rocketLauncher_Clicked();
  runFor(gb::LauncherMechanics_Handler::kLaunchDelay + 1.2);
  ASSERT_EQ(rockets().size(), 1u);
  EXPECT_GT(rockets()[0]->transform().position().z, 25);
}

// The rocket leaves a port 2.3 m ahead of the robot and 1.5 m up: a wall the robot stands at, one
// between the robot and the port, and a 2.2 m wall the robot fires at from a metre in the air
// are all struck.
struct WallCase {
  const char* name;
  float wallZ;  // centre of the 0.6 m thick wall, ahead of the robot at the origin
  float lift;   // the robot's height above the ground when the rocket leaves
};

class RocketAtAWallTest : public RocketFlightTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(RocketAtAWallTest, TheWallInFrontComesDown) {
  const WallCase c = GetParam();
  SceneObject* block = nullptr;
  build([&] {
    block = levels::buildRoadblock(SceneObject::create("Stretch1"), {0, 0, 0}, {0, 0, 40}, c.wallZ / 40, 1,
                                   {1, 0.2f, 0.1f, 1});
  });
  runFor(0.2);  // standing on the ground
  if (c.lift > 0) {
    player->getComponent<eng::Rigidbody>()->isKinematic = true;  // held up there
    player->transform().setPosition({0, c.lift, 0});
  }
  launcher->rocketLauncher_Clicked();
  runFor(gb::LauncherMechanics_Handler::kLaunchDelay + 1.5);
  EXPECT_FALSE(block->findChild(levels::kRoadblockWall)->activeSelf()) << "the wall still stands";
  EXPECT_TRUE(block->findChild("Rubble")->activeSelf());
  ASSERT_EQ(blasts().size(), 1u);
  EXPECT_LT(blasts()[0]->transform().position().z, c.wallZ) << "the blast is on the robot's side";
}

INSTANTIATE_TEST_SUITE_P(Walls, RocketAtAWallTest,
                         ::testing::Values(WallCase{"RightAtTheRobot", 0.7f, 0},
                                           WallCase{"BetweenRobotAndPort", 1.8f, 0},
                                           WallCase{"FiredInMidAir", 10, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RocketFlightTest, ARocketPassesThroughTriggersAndPlayersAndIsRemovedAfterItsLifetimeWithoutABlast) {
  SceneObject* zone = nullptr;
  build([&] { zone = gbtest::triggerZone("Checkpoint", {0.45f, 1.5f, 12}); });
  // Launched from behind the player: its path crosses the robot's collider, then the trigger.
  SceneObject* rocket = eng::instantiate(eng::Resources::loadPrefab(kRocketPrefab));
  rocket->transform().setPosition({0, 1, -3});
  step();
  ASSERT_EQ(rockets().size(), 1u);
  runFor(1);
  ASSERT_EQ(rockets().size(), 1u) << "neither the player nor the trigger set it off";
  EXPECT_GT(rockets()[0]->transform().position().z, 20);
  EXPECT_TRUE(blasts().empty());
  EXPECT_TRUE(zone->activeSelf());
  EXPECT_TRUE(player->gameObject().activeSelf());

  runFor(1.9);  // 2.9 s of flight
  EXPECT_EQ(rockets().size(), 1u);
  runFor(0.2);
  EXPECT_TRUE(rockets().empty()) << "removed three seconds after launch";
  EXPECT_TRUE(blasts().empty()) << "a rocket that hits nothing does not blow up";
}

}  // namespace
}  // namespace content
