#include "engine/physics/backend/BulletPhysicsBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsRecorder.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Collider;
using eng::Rigidbody;
using eng::SceneObject;
using eng::Vec3;

using Recorder = gbtest::PhysicsRecorder;

class BulletPhysicsTest : public gbtest::RuntimeTest {
 protected:
  static constexpr double kStep = 0.02;  // one fixed step per frame

  void SetUp() override {
    gbtest::RuntimeTest::SetUp();
    auto backend = std::make_unique<eng::BulletPhysicsBackend>();
    bullet = backend.get();
    rt().system<eng::PhysicsSystem>().setBackend(std::move(backend));
  }

  void physicsStep(int steps = 1) { step(steps, kStep); }

  SceneObject* at(const char* name, Vec3 position) {
    auto* o = SceneObject::create(name);
    o->transform().localPosition = position;
    return o;
  }
  // A static box of 10 × 1 × 10 whose top is at y = 0.5.
  SceneObject* floor() {
    auto* f = at("Floor", {});
    f->addComponent<eng::BoxCollider>()->size = {10, 1, 10};
    return f;
  }
  SceneObject* ball(Vec3 position, bool gravity = true) {
    auto* b = at("Ball", position);
    b->addComponent<eng::SphereCollider>();
    b->addComponent<Rigidbody>()->useGravity = gravity;
    return b;
  }

  eng::BulletPhysicsBackend* bullet = nullptr;
};

TEST_F(BulletPhysicsTest, BodiesFallAndComeToRestOnTheFloorWithOneCollisionEnter) {
  const struct {
    const char* what;
    std::function<void(SceneObject*)> build;
    float restY;  // of the object's origin
  } cases[] = {
      {"sphere", [](SceneObject* o) { o->addComponent<eng::SphereCollider>(); }, 1.0f},
      {"sphere scaled 2",
       [](SceneObject* o) {
         o->transform().localScale = {2, 2, 2};
         o->addComponent<eng::SphereCollider>();
       },
       1.5f},
      {"box with its centre raised",
       [](SceneObject* o) {
         auto* box = o->addComponent<eng::BoxCollider>();
         box->size = {1, 1, 1};
         box->center = {0, 0.5f, 0};
       },
       0.5f},
      {"upright capsule", [](SceneObject* o) { o->addComponent<eng::CapsuleCollider>(); }, 1.5f},
      {"capsule lying along Z",
       [](SceneObject* o) {
         auto* c = o->addComponent<eng::CapsuleCollider>();
         c->direction = eng::CapsuleCollider::Z;
         c->radius = 0.25f;
         c->height = 3;
       },
       0.75f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* ground = floor();
    SceneObject* body = at("Body", {0, 5, 0});
    c.build(body);
    auto* rb = body->addComponent<Rigidbody>();
    rb->constraints = eng::RigidbodyConstraints::FreezeRotation;  // the capsules stay as they fell
    auto* log = body->addComponent<Recorder>();

    physicsStep(25);  // 0.5 s of free fall: 5 − g t² / 2
    EXPECT_NEAR(body->transform().position().y, 5 - 0.5 * 9.81 * 0.25, 0.1);
    EXPECT_TRUE(log->calls.empty());

    physicsStep(150);
    EXPECT_NEAR(body->transform().position().y, c.restY, 0.03);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
    EXPECT_EQ(log->count("hit Floor"), 1) << "resting contact does not enter again";
    EXPECT_GT(log->lastHit.normal.y, 0.99f) << "from the floor towards the body";
    EXPECT_GT(log->lastHit.relativeVelocity.y, 3.0f) << "the impact's speed, seen from the body";
    eng::destroy(ground);
    eng::destroy(body);
    step();
  }
}

// More bodies touching at once than the collision pools the world starts with hold: the rest of
// the contacts come from the heap and collide all the same.
TEST_F(BulletPhysicsTest, MoreContactsThanTheWorldsPoolsHoldStillCollide) {
  auto* ground = at("Floor", {});
  ground->addComponent<eng::BoxCollider>()->size = {40, 1, 40};
  std::vector<SceneObject*> balls;
  for (int x = 0; x < 20; ++x)
    for (int z = 0; z < 20; ++z) balls.push_back(ball({-12 + 1.2f * x, 1.5f, -12 + 1.2f * z}));
  physicsStep(100);
  int resting = 0;
  for (auto* b : balls) resting += std::abs(b->transform().position().y - 1.0f) < 0.03f ? 1 : 0;
  EXPECT_EQ(resting, 400);
}

TEST_F(BulletPhysicsTest, TriggerEntersStaysOncePerStepAndExitsOnTheExactStep) {
  auto* zone = at("Zone", {});
  auto* box = zone->addComponent<eng::BoxCollider>();
  box->size = {2, 2, 2};
  box->isTrigger = true;
  auto* zoneLog = zone->addComponent<Recorder>();
  // 0.1 per step along X: the sphere of radius 0.5 meets the box after 16 steps (at x = −1.45)
  // and leaves it after 46 (x = 1.55).
  SceneObject* b = ball({-3.05f, 0, 0}, false);
  b->getComponent<Rigidbody>()->setVelocity({5, 0, 0});
  auto* ballLog = b->addComponent<Recorder>();

  physicsStep(15);
  EXPECT_TRUE(zoneLog->calls.empty());
  physicsStep();
  EXPECT_EQ(zoneLog->calls, std::vector<std::string>{"enter Ball"});
  EXPECT_EQ(ballLog->calls, std::vector<std::string>{"enter Zone"});

  physicsStep(27);
  step(1, 2 * kStep);  // two fixed steps in one frame: a stay for each
  EXPECT_EQ(zoneLog->count("stay Ball"), 29);
  EXPECT_EQ(ballLog->count("stay Zone"), 29);
  EXPECT_EQ(zoneLog->count("exit Ball"), 0);

  physicsStep();
  EXPECT_EQ(zoneLog->count("exit Ball"), 1);
  EXPECT_EQ(ballLog->count("exit Zone"), 1);
  EXPECT_EQ(zoneLog->count("stay Ball"), 29);
  EXPECT_EQ(zoneLog->count("enter Ball"), 1);
  EXPECT_EQ(ballLog->count("hit Zone"), 0) << "a trigger is no solid";
  EXPECT_NEAR(b->transform().position().x, 1.55f, 1e-3f) << "passed through the trigger unhindered";

  // A static collider moved by its transform into a trigger on a body: found on the next step.
  zoneLog->calls.clear();
  auto* post = at("Post", {0, 5, 0});
  post->addComponent<eng::SphereCollider>();
  physicsStep();
  post->transform().localPosition = {0.5f, 0.5f, 0};
  physicsStep();
  EXPECT_EQ(zoneLog->calls, std::vector<std::string>{"enter Post"});
}

// Static bodies that never moved keep their overlaps without being tested again: every change
// among them (one made, one destroyed, one moved) is still seen at the next step.
TEST_F(BulletPhysicsTest, OverlapsAmongUnmovedStaticBodiesFollowEveryChange) {
  auto* zone = at("Zone", {});
  auto* box = zone->addComponent<eng::BoxCollider>();
  box->size = {2, 2, 2};
  box->isTrigger = true;
  auto* zoneLog = zone->addComponent<Recorder>();
  auto* rock = at("Rock", {0.5f, 0, 0});  // made inside the trigger
  rock->addComponent<eng::SphereCollider>();
  physicsStep(3);
  EXPECT_EQ(zoneLog->count("enter Rock"), 1);
  EXPECT_EQ(zoneLog->count("stay Rock"), 2);

  auto* stone = at("Stone", {0, 0.5f, 0});
  stone->addComponent<eng::SphereCollider>();
  physicsStep();
  EXPECT_EQ(zoneLog->count("enter Stone"), 1);
  EXPECT_EQ(zoneLog->count("stay Rock"), 3);

  eng::destroy(stone);
  physicsStep();
  EXPECT_EQ(zoneLog->count("exit Stone"), 1);
  rock->transform().localPosition = {5, 0, 0};
  physicsStep();
  EXPECT_EQ(zoneLog->count("exit Rock"), 1);
  rock->transform().localPosition = {0, 0, 0.5f};
  physicsStep();
  EXPECT_EQ(zoneLog->count("enter Rock"), 2);
  EXPECT_EQ(rt().system<eng::PhysicsSystem>().triggerPairCount(), 1u);
}

// A trigger carried by a moving body meets the static colliders it passes, however far it goes:
// one every 3 m along its way, one moved into its way and one destroyed just ahead of it.
TEST_F(BulletPhysicsTest, MovingTriggerMeetsEveryStaticColliderOnItsWay) {
  auto* sled = at("Sled", {-1, 0, 0});
  sled->addComponent<Rigidbody>()->isKinematic = true;
  auto* box = sled->addComponent<eng::BoxCollider>();
  box->size = {1, 1, 1};
  box->isTrigger = true;
  auto* log = sled->addComponent<Recorder>();
  SceneObject* gone = nullptr;
  for (int i = 0; i < 10; ++i) {
    auto* post = at(("Post" + std::to_string(i)).c_str(), {3.0f * static_cast<float>(i) + 1.5f, 0, 0});
    post->addComponent<eng::SphereCollider>()->radius = 0.25f;
    if (i == 8) gone = post;
  }
  physicsStep(3);  // the posts rest in the broadphase before the sled sets off
  auto* late = at("Late", {19.6f, 5, 0});
  late->addComponent<eng::SphereCollider>()->radius = 0.25f;
  // 0.25 m per step to x = 30.5. The eighth post goes when the sled is 2 m short of it.
  for (int s = 0; s < 126; ++s) {
    sled->transform().localPosition = {-1 + 0.25f * static_cast<float>(s + 1), 0, 0};
    // Into the sled's way a little ahead of it, where it then rests (the broadphase's fixed set).
    if (s == 72) late->transform().localPosition = {19.6f, 0, 0};
    if (s == 96) eng::destroy(gone);
    physicsStep();
  }
  for (int i = 0; i < 10; ++i) {
    const std::string post = "Post" + std::to_string(i);
    SCOPED_TRACE(post);
    EXPECT_EQ(log->count("enter " + post), i == 8 ? 0 : 1);
    EXPECT_EQ(log->count("exit " + post), i == 8 ? 0 : 1);
  }
  // Met from the first step they overlap (the sled at x = 19) to the last (x = 20.25).
  EXPECT_EQ(log->count("enter Late"), 1);
  EXPECT_EQ(log->count("stay Late"), 5);
  EXPECT_EQ(log->count("exit Late"), 1);
}

TEST_F(BulletPhysicsTest, KinematicBodyMovedByItsTransformPushesADynamicOne) {
  auto* pusher = at("Pusher", {-2, 0, 0});
  pusher->addComponent<eng::BoxCollider>();
  pusher->addComponent<Rigidbody>()->isKinematic = true;
  auto* pusherLog = pusher->addComponent<Recorder>();
  SceneObject* b = ball({0, 0, 0}, false);

  for (int i = 0; i < 50; ++i) {  // 2 m/s along X for 1 s
    pusher->transform().localPosition += Vec3{0.04f, 0, 0};
    physicsStep();
  }
  EXPECT_NEAR(pusher->transform().position().x, 0, 1e-4f) << "a kinematic body goes where it is put";
  EXPECT_GT(b->transform().position().x, 0.9f) << "kept ahead of the pusher's face";
  EXPECT_GT(b->getComponent<Rigidbody>()->velocity().x, 1.5f);
  EXPECT_EQ(pusherLog->count("hit Ball"), 1);
}

TEST_F(BulletPhysicsTest, RaycastHitsTheNearestShapeAndSkipsTriggersWhenAsked) {
  floor();
  auto* zone = at("Zone", {0, 3, 0});
  auto* box = zone->addComponent<eng::BoxCollider>();
  box->size = {2, 2, 2};
  box->isTrigger = true;
  auto* tilted = at("Tilted", {5, 1, 0});  // a unit cube turned 45° about Y: an edge faces −X
  tilted->transform().localRotation = eng::Quat::euler(0, 45, 0);
  tilted->addComponent<eng::BoxCollider>();
  auto* pole = at("Pole", {-4, 2, 0});
  pole->addComponent<eng::CapsuleCollider>()->direction = eng::CapsuleCollider::Z;
  auto* globe = at("Globe", {3, 2, -3});  // radius 1
  globe->addComponent<eng::SphereCollider>()->radius = 1;
  // A moving body of two shapes: its own box, and a ball on a turned child above it.
  auto* cart = at("Cart", {8, 1, 8});
  cart->addComponent<eng::BoxCollider>()->size = {2, 1, 2};
  cart->addComponent<Rigidbody>()->isKinematic = true;
  auto* mast = at("Mast", {});
  mast->setParent(cart, false);
  mast->transform().localPosition = {0, 2, 0};
  mast->transform().localRotation = eng::Quat::euler(30, 60, 0);
  auto* ballOnMast = mast->addComponent<eng::SphereCollider>();
  ballOnMast->radius = 0.5f;
  ballOnMast->center = {0, 0.5f, 0};
  const Vec3 ballCentre = mast->transform().position() + mast->transform().rotation() * ballOnMast->center;

  const struct {
    const char* what;
    Vec3 origin, direction;
    float maxDistance;
    eng::QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
    float distance;
    Vec3 normal;
  } cases[] = {
      {"the trigger first", {0, 10, 0}, {0, -1, 0}, 100, eng::QueryTriggers::Collide, "Zone", 6, {0, 1, 0}},
      {"through the trigger",
       {0, 10, 0},
       {0, -1, 0},
       100,
       eng::QueryTriggers::Ignore,
       "Floor",
       9.5f,
       {0, 1, 0}},
      {"out of a shape it starts in",
       {0, 3, 0},
       {0, -1, 0},
       100,
       eng::QueryTriggers::Collide,
       "Floor",
       2.5f,
       {0, 1, 0}},
      {"too short", {0, 10, 0}, {0, -1, 0}, 5, eng::QueryTriggers::Collide, nullptr, 0, {}},
      {"rotated box beside its edge",
       {2, 1, 0.2f},
       {1, 0, 0},
       100,
       eng::QueryTriggers::Collide,
       "Tilted",
       3.2f - std::sqrt(0.5f),
       {-std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
      {"capsule side", {-4, 10, 0.2f}, {0, -1, 0}, 100, eng::QueryTriggers::Collide, "Pole", 7.5f, {0, 1, 0}},
      {"capsule cap", {-4, 2, 10}, {0, 0, -1}, 100, eng::QueryTriggers::Collide, "Pole", 9, {0, 0, 1}},
      {"sphere off its centre",
       {3.6f, 2, 5},
       {0, 0, -1},
       100,
       eng::QueryTriggers::Collide,
       "Globe",
       7.2f,
       {0.6f, 0, 0.8f}},
      {"out of a sphere it starts in",
       {3, 2, -3},
       {0, -1, 0},
       100,
       eng::QueryTriggers::Collide,
       "Floor",
       1.5f,
       {0, 1, 0}},
      {"a box's side a millimetre below its edge",
       {-8, 0.499f, 0},
       {1, 0, 0},
       100,
       eng::QueryTriggers::Collide,
       "Floor",
       3,
       {-1, 0, 0}},
      {"a turned child's shape above its body's",
       {ballCentre.x, 10, ballCentre.z},
       {0, -1, 0},
       100,
       eng::QueryTriggers::Collide,
       "Mast",
       10 - ballCentre.y - 0.5f,
       {0, 1, 0}},
      {"beside the child, the body's own box",
       {8.8f, 10, 8.8f},
       {0, -1, 0},
       100,
       eng::QueryTriggers::Collide,
       "Cart",
       8.5f,
       {0, 1, 0}},
      {"endless ray",
       {0, 10, 0},
       {0, -1, 0},
       std::numeric_limits<float>::infinity(),
       eng::QueryTriggers::Ignore,
       "Floor",
       9.5f,
       {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::RaycastHit hit;
    const bool found = eng::Physics::raycast(c.origin, c.direction, c.maxDistance, hit, c.triggers);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    EXPECT_NEAR((hit.point - (c.origin + c.direction * c.distance)).magnitude(), 0, 2e-3f);
    EXPECT_NEAR(Vec3::dot(hit.normal, c.normal), 1, 1e-3f);
  }

  // Moved by its transform, a collider is found at its new place before any step.
  pole->transform().localPosition = {-4, 2, 50};
  eng::RaycastHit hit;
  EXPECT_FALSE(eng::Physics::raycast({-4, 2, 10}, {0, 0, -1}, 100, hit));
}

TEST_F(BulletPhysicsTest, ForcesAndTorquesChangeMotionByModeAndWakeASleepingBody) {
  using eng::ForceMode;
  const struct {
    ForceMode mode;
    bool torque;
    float value;   // along X
    int steps;     // pushed once in each
    float change;  // of speed (or spin) along X after them; mass 2, sphere inertia 0.4 m r² = 0.2
  } cases[] = {
      {ForceMode::Force, false, 10, 50, 10 * 1.0f / 2},  // over 1 s
      {ForceMode::Acceleration, false, 10, 50, 10},     {ForceMode::Impulse, false, 10, 1, 10.0f / 2},
      {ForceMode::VelocityChange, false, 10, 1, 10},    {ForceMode::Force, true, 1, 50, 1.0f / 0.2f},
      {ForceMode::Acceleration, true, 1, 50, 1},        {ForceMode::Impulse, true, 1, 1, 1.0f / 0.2f},
      {ForceMode::VelocityChange, true, 3, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode)
                                    << (c.torque ? " torque" : " force"));
    SceneObject* b = ball({0, 10, 0}, false);
    auto* rb = b->getComponent<Rigidbody>();
    rb->mass = 2;
    rb->angularDrag = 0;
    for (int i = 0; i < c.steps; ++i) {
      if (c.torque)
        rb->addTorque({c.value, 0, 0}, c.mode);
      else
        rb->addForce({c.value, 0, 0}, c.mode);
      physicsStep();
    }
    const float got = c.torque ? rb->angularVelocity().x : rb->velocity().x;
    EXPECT_NEAR(got, c.change, 0.02f * c.change);
    eng::destroy(b);
    step();
  }

  // Resting for a while, the body falls asleep; a push still moves it.
  floor();
  SceneObject* b = ball({0, 1, 0});
  physicsStep(200);
  ASSERT_EQ(bullet->sleepingCount(), 1u);
  b->getComponent<Rigidbody>()->addForce({0, 5, 0}, ForceMode::VelocityChange);
  physicsStep(10);
  EXPECT_GT(b->transform().position().y, 1.5f);
}

TEST_F(BulletPhysicsTest, DisabledOrRemovedCollidersAndBodiesLeaveTheSimulation) {
  const struct {
    const char* how;
    std::function<void(SceneObject* ground)> remove;
    size_t bodiesLeft;
  } cases[] = {
      {"collider disabled", [](SceneObject* g) { g->getComponent<eng::BoxCollider>()->setEnabled(false); },
       1},
      {"object deactivated", [](SceneObject* g) { g->setActive(false); }, 1},
      {"collider destroyed", [](SceneObject* g) { eng::destroy(g->getComponent<eng::BoxCollider>()); }, 1},
      {"moved away by its transform",
       [](SceneObject* g) {
         g->transform().localPosition = {0, -20, 0};
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    SceneObject* ground = floor();
    SceneObject* b = ball({0, 1, 0});
    physicsStep(150);
    ASSERT_NEAR(b->transform().position().y, 1, 0.03f);
    ASSERT_EQ(bullet->bodyCount(), 2u);
    ASSERT_EQ(bullet->sleepingCount(), 1u) << "at rest long enough to sleep";
    c.remove(ground);
    physicsStep(25);
    EXPECT_EQ(bullet->bodyCount(), c.bodiesLeft);
    EXPECT_LT(b->transform().position().y, 0) << "the floor is gone, and the sleeper woke";
    eng::destroy(ground);
    eng::destroy(b);
    step();
  }

  // Without its Rigidbody, a falling object's collider is a static body that stays put.
  floor();
  SceneObject* b = ball({0, 5, 0});
  physicsStep(10);
  eng::destroy(b->getComponent<Rigidbody>());
  physicsStep();
  const float y = b->transform().position().y;
  physicsStep(25);
  EXPECT_FLOAT_EQ(b->transform().position().y, y);
  EXPECT_EQ(bullet->bodyCount(), 2u);
}

TEST_F(BulletPhysicsTest, PhysicsRunsInScaledTime) {
  SceneObject* b = ball({0, 10, 0});
  eng::Time::setTimeScale(0.0001f);
  runFor(2);
  EXPECT_NEAR(b->transform().position().y, 10, 1e-3f) << "paused: nearly still";
  eng::Time::setTimeScale(1);
  runFor(1);
  EXPECT_NEAR(b->transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
}

}  // namespace
