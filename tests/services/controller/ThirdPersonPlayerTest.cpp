/*
 * Drives a player that changes between a robot and a car through held input axes and simulated
 * time, and checks its movement, control lock, transformation and strikes. The shared build() lays
 * the ground, creates the player and links player and camera to each other, because walking
 * directions depend on the camera's angle. Extra objects are created in its callback, while the
 * scene is loading. Axes stay held until they are set back to 0, and a transformation takes time,
 * so the tests run the clock before they rely on the new mode.
 */
#include "services/controller/ThirdPersonPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "services/controller/HitTarget.h"
#include "services/controller/PlayerBuilder.h"
#include "services/controller/ThirdPersonCamera.h"
#include "support/RuntimeFixture.h"

namespace services::controller {
namespace {

// Takes the centre and the full extents. It adds no Rigidbody, so a caller that wants a loose
// object, like the crate in the melee test, adds one itself.
eng::SceneObject* box(const std::string& name, eng::Vec3 centre, eng::Vec3 size, bool trigger = false) {
  eng::SceneObject* o = eng::SceneObject::create(name);
  o->transform().setPosition(centre);
  auto* c = o->addComponent<eng::BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return o;
}

// Records the tags a trigger volume sees: the entering collider's own object and its root.
class TagProbe final : public eng::Component {
 public:
  std::vector<std::string> own, roots;
  void onTriggerEnter(eng::Collider& other) override {
    // Both tags are copied at the moment of entry, so later retagging does not change the record.
    // The two lists grow together, and one index describes the same entry in both.
    own.push_back(other.gameObject().tag);
    roots.push_back(other.gameObject().root().tag);
  }
};

class ThirdPersonPlayerTest : public gbtest::RuntimeTest {
 protected:
  // A 100 m ground with its top at y = 0, the player at the origin facing +Z, and its camera.
  void build(std::function<void()> extra = {}, PlayerOptions options = {}) {
    loadScene("Arena", [&] {
      box("Ground", {0, -0.5f, 0}, {100, 1, 100});
      player = buildPlayer(options);
      eng::SceneObject* cam = eng::SceneObject::create("Camera");
      camera = cam->addComponent<ThirdPersonCamera>();
      camera->target = &player->gameObject();
      player->camera = camera;
      if (extra) extra();
    });
  }
  void hold(const char* axis, float v) { rt().system<eng::InputSystem>().holdAxis(axis, v); }
  eng::Vec3 position() const { return player->transform().position(); }
  eng::SceneObject& root() const { return player->gameObject(); }

  ThirdPersonPlayer* player = nullptr;
  ThirdPersonCamera* camera = nullptr;
};

// The camera angle in degrees, the stick position, and the world direction of unit length in which
// the robot must then walk.
struct WalkCase {
  float orbit;
  float horizontal, vertical;
  eng::Vec3 direction;
};

class RobotWalkTest : public ThirdPersonPlayerTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(RobotWalkTest, WalksRelativeToTheCameraOnTheGroundAndFacesItsWay) {
  const WalkCase c = GetParam();
  build();
  camera->setOrbitAngle(c.orbit);
  hold("Horizontal", c.horizontal);
  hold("Vertical", c.vertical);
  runFor(2);
  const eng::Vec3 moved = position();
  EXPECT_GT(eng::Vec3::dot(moved, c.direction), 8.5f) << "about walkSpeed × 2 s along the way";
  // Taking away the part along the expected direction leaves the sideways and vertical drift. For
  // a move of (0.1, 0, 9) along +Z that is 0.1.
  EXPECT_LT((moved - c.direction * eng::Vec3::dot(moved, c.direction)).magnitude(), 0.3f)
      << "and nowhere else";
  EXPECT_NEAR(moved.y, 0, 0.01f);
  EXPECT_TRUE(player->grounded());
  EXPECT_GT(eng::Vec3::dot(player->transform().forward(), c.direction), 0.99f);

  hold("Horizontal", 0);
  hold("Vertical", 0);
  // Gives the robot time to come to rest before the reference position is taken.
  runFor(0.5);
  const eng::Vec3 stopped = position();
  runFor(1);
  EXPECT_LT(eng::Vec3::distance(stopped, position()), 0.01f) << "stands still without input";
}

// At orbit 0 the camera looks along +Z and its right is +X. At 90 it looks along +X, so pushing
// forward leads there. At 180 its right is -X, so a stick held left (-1) leads to +X.
INSTANTIATE_TEST_SUITE_P(Directions, RobotWalkTest,
                         ::testing::Values(WalkCase{0, 0, 1, {0, 0, 1}}, WalkCase{90, 0, 1, {1, 0, 0}},
                                           WalkCase{0, 1, 0, {1, 0, 0}}, WalkCase{180, -1, 0, {1, 0, 0}}));

TEST_F(ThirdPersonPlayerTest, CarDrivesFasterThanTheRobotWalksSteersAndCoastsToAStop) {
  build();
  player->transformTo(PlayerMode::Car);
  // Lets the transformation finish; the assertions after it stop the test if the player is not yet
  // a car.
  runFor(1);
  ASSERT_EQ(player->mode(), PlayerMode::Car);
  ASSERT_FALSE(player->transforming());
  const eng::Vec3 start = position();
  hold("Vertical", 1);
  runFor(3);
  const float straight = position().z - start.z;
  // The distance a walker covers in the same 3 s, times 1.5. The car has to beat it even though it
  // starts from a standstill.
  EXPECT_GT(straight, 3 * player->walkSpeed * 1.5f);
  EXPECT_GT(player->carSpeed(), player->walkSpeed * 2);
  EXPECT_NEAR(position().x, start.x, 0.01f) << "no steer, no turn";

  hold("Horizontal", 1);
  runFor(1);
  EXPECT_GT(player->heading(), 45) << "steering right turns the car right";
  EXPECT_GT(position().x, start.x + 1);

  hold("Horizontal", 0);
  hold("Vertical", 0);
  runFor(6);
  // An exact comparison: coasting has to end at 0, not merely approach it.
  EXPECT_EQ(player->carSpeed(), 0);
  EXPECT_NEAR(position().y, 0, 0.01f);
}

// Locked while moving, with the stick still held: the player comes to a stop within a second and
// neither moves, turns, transforms nor strikes again.
using eng::SceneObject;

class LockedControlsTest : public ThirdPersonPlayerTest, public ::testing::WithParamInterface<PlayerMode> {};

TEST_P(LockedControlsTest, StopsThePlayerWithTheStickStillHeld) {
  build([] {
    SceneObject* target = box("Target", {0, 1, 40}, {4, 2, 1});
    target->addComponent<HitTarget>();
  });
  player->transformTo(GetParam());
  runFor(1);
  hold("Vertical", 1);
  runFor(2);
  ASSERT_GT(position().z, 5) << "under way";
  player->lockControls();
  // A steering input that begins after the lock is tried too, together with the forward input
  // still held from before.
  hold("Horizontal", 1);
  runFor(1);
  const eng::Vec3 stopped = position();
  const float heading = player->heading();
  runFor(2);
  EXPECT_LT((position() - stopped).magnitude(), 0.01f) << "it still moves";
  // Compared exactly, since a locked player must not turn at all, whereas the position is allowed
  // a small tolerance.
  EXPECT_EQ(player->heading(), heading);
  player->toggleTransform();
  EXPECT_FALSE(player->transforming());
  EXPECT_EQ(player->strike(HitKind::Kick), 0);
  EXPECT_NEAR(position().y, 0, 0.01f) << "still on the ground";
}

INSTANTIATE_TEST_SUITE_P(Modes, LockedControlsTest, ::testing::Values(PlayerMode::Robot, PlayerMode::Car),
                         [](const auto& info) { return info.param == PlayerMode::Robot ? "Robot" : "Car"; });

// Walking towards the camera: the robot keeps its way while the camera swings round behind it.
TEST_F(ThirdPersonPlayerTest, TheCameraComesRoundBehindTheWalkingRobotWithoutTurningItsWay) {
  build();
  hold("Vertical", -1);
  runFor(4);
  EXPECT_LT(position().z, -15) << "walked away from where the camera looked";
  EXPECT_NEAR(position().x, 0, 0.05f) << "on a straight line";
  // Compared as a difference of angles, so that a heading just past the half turn, such as -179,
  // still counts as close to 180.
  EXPECT_NEAR(std::abs(eng::math::deltaAngle(player->heading(), 180)), 0, 1);
  EXPECT_NEAR(std::abs(eng::math::deltaAngle(camera->orbitAngle(), 180)), 0, 2) << "the camera is behind it";
  // Let go and push forward: forward is now where the camera looks.
  hold("Vertical", 0);
  // The pause with the stick released matters: while it was held, the robot kept its way
  // regardless of the camera. The next push is read against the camera's new angle.
  runFor(0.5);
  hold("Vertical", 1);
  const float z = position().z;
  runFor(1);
  // Forward now means -Z, so z has to fall by more than 3 m in the second.
  EXPECT_LT(position().z, z - 3);
}

TEST_F(ThirdPersonPlayerTest, FallsOntoTheGroundAndAWallStopsIt) {
  PlayerOptions high;
  high.position = {0, 4, 0};
  build([] { box("Wall", {0, 1.5f, 5}, {10, 3, 1}); }, high);
  step();
  EXPECT_FALSE(player->grounded());
  // Under ordinary gravity of 9.81 m/s² a 4 m fall takes about 0.9 s, so 1.5 s leaves time to land
  // and settle.
  runFor(1.5);
  EXPECT_TRUE(player->grounded());
  EXPECT_NEAR(position().y, 0, 0.01f);

  hold("Vertical", 1);
  runFor(3);
  EXPECT_LT(position().z, 4.5f - player->bodyRadius + 0.1f) << "stopped at the wall's face (z = 4.5)";
  // The lower bound shows that the robot did reach the wall and was not held up earlier.
  EXPECT_GT(position().z, 3.8f);

  // Forward is still held, so the robot pushes diagonally into the wall and only the sideways part
  // of its movement can carry it on.
  hold("Horizontal", 1);  // along the wall: slides
  runFor(1);
  EXPECT_GT(position().x, 2);
}

TEST_F(ThirdPersonPlayerTest, TransformSwapsBodiesAndTagsAndTriggersSeeThem) {
  TagProbe* probe = nullptr;
  // The zone spans y = 1.1 ± 0.9, from 0.2 to 2.0. It stays clear of the ground, whose top is at
  // 0, so that the ground's collider is not among the recorded entries.
  build([&] { probe = box("Zone", {0, 1.1f, 0}, {6, 1.8f, 6}, true)->addComponent<TagProbe>(); });
  int done = 0;
  player->onTransformed.addListener([&] { ++done; });
  step(3);
  EXPECT_EQ(root().tag, "Player");
  EXPECT_TRUE(player->robotBody->activeSelf());
  EXPECT_FALSE(player->carBody->activeSelf());
  ASSERT_EQ(probe->own, (std::vector<std::string>{"Player"}));
  EXPECT_EQ(probe->roots, (std::vector<std::string>{"Player"}));

  player->toggleTransform();
  EXPECT_TRUE(player->transforming());
  EXPECT_EQ(root().tag, "PlayerT");
  player->toggleTransform();  // ignored while the transformation plays
  // These 0.3 s end in the middle of the transformation, when both visuals show. The further 0.5 s
  // below take it past its end.
  runFor(0.3);
  EXPECT_EQ(root().tag, "PlayerT");
  EXPECT_TRUE(player->robotVisual->activeSelf() && player->carVisual->activeSelf());
  runFor(0.5);
  EXPECT_FALSE(player->transforming());
  EXPECT_EQ(player->mode(), PlayerMode::Car);
  EXPECT_EQ(root().tag, "PlayerCar");
  EXPECT_EQ(player->carBody->tag, "PlayerC");
  EXPECT_FALSE(player->robotBody->activeSelf());
  EXPECT_FALSE(player->robotVisual->activeSelf());
  // One notification for two calls to toggleTransform(): the call made during the transformation
  // was dropped, not queued.
  EXPECT_EQ(done, 1);
  ASSERT_EQ(probe->own, (std::vector<std::string>{"Player", "PlayerC"})) << "the car's collider entered";
  EXPECT_EQ(probe->roots[1], "PlayerT") << "it came in while the transformation played";

  // A hold from outside (a tutorial making the body kinematic) keeps the car in place until the
  // player transforms back.
  player->getComponent<eng::Rigidbody>()->isKinematic = true;
  hold("Vertical", 1);
  runFor(1);
  EXPECT_NEAR(position().z, 0, 0.01f);
  player->toggleTransform();
  // Forward is still held, so once the robot is back and the body is no longer kinematic it starts
  // walking without new input.
  runFor(1.5);
  EXPECT_EQ(root().tag, "Player");
  EXPECT_FALSE(player->getComponent<eng::Rigidbody>()->isKinematic);
  EXPECT_GT(position().z, 1) << "the robot walks again";
}

TEST_F(ThirdPersonPlayerTest, KickAndPunchReportWhatIsInFrontOnce) {
  HitTarget *front = nullptr, *behind = nullptr;
  eng::Rigidbody* crate = nullptr;
  build([&] {
    // The near face is at z = 1.2 - 0.2 = 1.0, which is the hit point expected below.
    front = box("Front", {0, 1, 1.2f}, {0.6f, 2, 0.4f})->addComponent<HitTarget>();
    behind = box("Behind", {0, 1, -1.2f}, {1, 2, 0.4f})->addComponent<HitTarget>();
    eng::SceneObject* c = box("Crate", {0.75f, 0.5f, 0.9f}, {0.5f, 0.5f, 0.5f});
    c->addComponent<HitTarget>();
    crate = c->addComponent<eng::Rigidbody>();
    // The crate's underside is at 0.5 - 0.25 = 0.25, above the ground. Without gravity it hangs
    // still, so a velocity measured later comes from the kick and not from falling.
    crate->useGravity = false;
  });
  step(2);
  std::vector<HitInfo> reported;
  player->onMeleeHit.addListener([&](const HitInfo& h) { reported.push_back(h); });

  EXPECT_EQ(player->strike(HitKind::Kick), 2) << "the wall ahead and the crate to the front right";
  // The entries are read by index below, so a wrong count has to end the test here.
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].kind, HitKind::Kick);
  EXPECT_EQ(&reported[0].object(), &front->gameObject());
  EXPECT_EQ(reported[0].attacker, &root());
  EXPECT_NEAR(reported[0].point.z, 1.0f, 0.01f);
  EXPECT_EQ(front->hits, 1);
  EXPECT_EQ(behind->hits, 0);
  EXPECT_TRUE(player->robotVisual->getComponent<eng::Animation>()->isPlaying("kick"));

  EXPECT_EQ(player->strike(HitKind::Punch), 0) << "still recovering from the kick";
  step();
  EXPECT_GT(crate->velocity().magnitude(), 0.01f) << "the loose crate was pushed";

  // Long enough for the kick's recovery to pass, so that the punch is accepted this time.
  runFor(0.6);
  player->punch();
  EXPECT_EQ(front->hits, 2);
  EXPECT_EQ(front->lastKind, HitKind::Punch);
  // One kick plus one punch: the punch refused during the recovery added neither a hit nor damage.
  EXPECT_FLOAT_EQ(front->damageTaken, player->kickDamage + player->punchDamage);

  player->transformTo(PlayerMode::Car);
  runFor(1);
  EXPECT_EQ(player->strike(HitKind::Kick), 0) << "the car does not fight";
}

}  // namespace
}  // namespace services::controller
