// The player on the real physics backend: what the null backend cannot show (contact response,
// ray hits on the shapes' margins, the body's own capsule around the ground ray's start).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/backend/BulletPhysicsBackend.h"
#include "services/controller/PlayerBuilder.h"
#include "services/controller/ThirdPersonCamera.h"
#include "services/controller/ThirdPersonPlayer.h"
#include "support/RuntimeFixture.h"

namespace services::controller {
namespace {

class ThirdPersonPlayerOnBulletTest : public gbtest::RuntimeTest {
 protected:
  void SetUp() override {
    gbtest::RuntimeTest::SetUp();
    rt().system<eng::PhysicsSystem>().setBackend(std::make_unique<eng::BulletPhysicsBackend>());
  }
  static void slab(const std::string& name, eng::Vec3 centre, eng::Vec3 size) {
    eng::SceneObject* o = eng::SceneObject::create(name);
    o->transform().setPosition(centre);
    o->addComponent<eng::BoxCollider>()->size = size;
  }
  void hold(const char* axis, float v) { rt().system<eng::InputSystem>().holdAxis(axis, v); }
};

// Roads as the city lays them: thin slabs with their tops at 0, crossing ones overlapping by a
// millimetre, a kerb onto a pavement; a player walking or driving 30 m along them.
struct FlatCase {
  const char* name;
  PlayerMode mode;
  bool crossing;   // a second slab across the first, its top a millimetre higher
  float kerb = 0;  // from z = 10 on, a pavement this high
};

class FlatRoadTest : public ThirdPersonPlayerOnBulletTest, public ::testing::WithParamInterface<FlatCase> {};

TEST_P(FlatRoadTest, KeepsItsFeetOnTheRoad) {
  const FlatCase c = GetParam();
  ThirdPersonPlayer* player = nullptr;
  loadScene("Road", [&] {
    slab("RoadZ", {0, -0.05f, 0}, {12, 0.1f, 200});
    if (c.crossing) slab("RoadX", {0, -0.049f, 20}, {200, 0.1f, 12});
    if (c.kerb > 0) slab("Pavement", {0, c.kerb / 2, 60}, {12, c.kerb, 100});
    PlayerOptions options;
    options.mode = c.mode;
    player = buildPlayer(options);
    auto* cam = eng::SceneObject::create("Camera")->addComponent<ThirdPersonCamera>();
    cam->target = &player->gameObject();
    player->camera = cam;
  });
  step(30);  // settled on the road
  hold("Vertical", 1);
  float highest = -1e9f, lowest = 1e9f;
  for (int i = 0; i < 60 * 12 && player->transform().position().z < 30; ++i) {
    step();
    const float y = player->transform().position().y;
    highest = std::max(highest, y);
    lowest = std::min(lowest, y);
  }
  EXPECT_GE(player->transform().position().z, 30) << "the walk got through";
  EXPECT_LT(highest, c.kerb + 0.05f) << "the feet left the road";
  EXPECT_GT(lowest, -0.05f) << "the feet sank into the road";
  EXPECT_TRUE(player->grounded());
}

INSTANTIATE_TEST_SUITE_P(Roads, FlatRoadTest,
                         ::testing::Values(FlatCase{"RobotOnOneSlab", PlayerMode::Robot, false},
                                           FlatCase{"RobotOverACrossing", PlayerMode::Robot, true},
                                           FlatCase{"CarOverACrossing", PlayerMode::Car, true},
                                           FlatCase{"RobotUpAKerb", PlayerMode::Robot, false, 0.15f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace services::controller
