/*
 * Fires the player's gun at a wall, or away from it, and checks the shells, sparks and hits that
 * follow. The fixture loads a range with one HitTarget, then listens to the weapon's three events
 * and collects what they report. Tests fire through the player or directly on the weapon and
 * compare those lists with the shot count.
 */
#include "services/controller/PlayerWeapon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "services/controller/HitTarget.h"
#include "services/controller/PlayerBuilder.h"
#include "services/controller/ThirdPersonPlayer.h"
#include "support/RuntimeFixture.h"

namespace services::controller {
namespace {

// The template builds nothing, so a spawned object is recognised by its name alone.
eng::Prefab marker(const char* name) {
  auto t = std::make_shared<eng::Prefab::Template>();
  t->name = name;
  t->build = [](eng::SceneObject&) {};
  return eng::Prefab(std::move(t));
}

class PlayerWeaponTest : public gbtest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    PlayerOptions options;
    options.shellPrefab = marker("Shell");
    options.hitSparkPrefab = marker("Spark");
    loadScene("Range", [&] {
      eng::SceneObject* wall = eng::SceneObject::create("Wall");
      // The wall is 1 deep and centred at z = 10, so its near face lies at z = 9.5, straight ahead
      // of the player.
      wall->transform().setPosition({0, 1, 10});
      wall->addComponent<eng::BoxCollider>()->size = {4, 4, 1};
      target = wall->addComponent<HitTarget>();
      player = buildPlayer(options);
    });
    weapon = player->weapon.get();
    // The listeners are added before the first step and before any shot, so the lists hold
    // everything spawned.
    weapon->onShellSpawned.addListener([&](eng::SceneObject* o) { shells.push_back(o); });
    weapon->onSparkSpawned.addListener([&](eng::SceneObject* o) { sparks.push_back(o); });
    weapon->onHit.addListener([&](const HitInfo& h) { hits.push_back(h); });
    step();
  }

  ThirdPersonPlayer* player = nullptr;
  PlayerWeapon* weapon = nullptr;
  HitTarget* target = nullptr;
  std::vector<eng::SceneObject*> shells, sparks;
  std::vector<HitInfo> hits;
};

TEST_F(PlayerWeaponTest, AShotThrowsAShellAndSparksWhereItStrikes) {
  player->fire();
  ASSERT_EQ(shells.size(), 1u);
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_EQ(shells[0]->name(), "Shell");
  EXPECT_EQ(shells[0]->parent(), nullptr) << "spawned as a root of the scene";
  const eng::SceneObject* port = player->gameObject().findChild("Robot/Gun/ShellPort");
  ASSERT_NE(port, nullptr);
  // The shell must start at the port's position and also take its rotation.
  EXPECT_LT(eng::Vec3::distance(shells[0]->transform().position(), port->transform().position()), 1e-4f);
  EXPECT_LT(eng::Quat::angle(shells[0]->transform().rotation(), port->transform().rotation()), 0.01f);

  EXPECT_NEAR(sparks[0]->transform().position().z, 9.5f, 0.01f) << "on the wall's face";
  // A dot product above 0.99 allows about 8 degrees between the spark's forward and the wall's
  // outward normal.
  EXPECT_GT(eng::Vec3::dot(sparks[0]->transform().forward(), {0, 0, -1}), 0.99f) << "facing out of the wall";
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, HitKind::Bullet);
  EXPECT_EQ(hits[0].attacker, &player->gameObject());
  EXPECT_EQ(target->hits, 1);
  EXPECT_EQ(target->lastKind, HitKind::Bullet);
  EXPECT_TRUE(log.contains("Wall took a Bullet hit"));
}

TEST_F(PlayerWeaponTest, FiresOncePerIntervalAndOnlyFromTheRobot) {
  player->fire();
  player->fire();
  EXPECT_EQ(weapon->shotsFired(), 1) << "the second pull came too soon";
  // The extra 0.05 seconds carries the wait clearly past the interval.
  runFor(weapon->fireInterval + 0.05);
  player->fire();
  EXPECT_EQ(weapon->shotsFired(), 2);

  player->toggleTransform();
  runFor(1);
  player->fire();
  // Calling the weapon directly bypasses the player, so the weapon itself must refuse to fire in
  // car mode.
  weapon->fire();
  EXPECT_EQ(weapon->shotsFired(), 2) << "the gun is put away in the car";
  // Refused shots must throw no shell either: two shots, two shells.
  EXPECT_EQ(shells.size(), 2u);
}

TEST_F(PlayerWeaponTest, AShotIntoTheOpenThrowsAShellButNoSpark) {
  // The wall stands on the +Z side, so a shot along -Z meets nothing.
  weapon->fireAlong({0, 0, -1});
  EXPECT_EQ(shells.size(), 1u);
  EXPECT_TRUE(sparks.empty());
  EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace services::controller
