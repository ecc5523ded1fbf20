/*
 * Runs the physics system inside a live runtime and checks what game code can see of it:
 * callbacks, moved transforms, velocities and raycast hits. Tests place objects with at(), advance
 * time with physicsStep() and compare what the Recorder components wrote. Trigger and collision
 * callbacks come out of steps, or out of an object's removal, whereas raycasts must reflect field
 * and transform changes at once, unless an open QueryBatch holds the view still. The expected
 * numbers follow from simple geometry, with boxes of size 1 and spheres of radius 0.5 where a test
 * sets nothing else.
 */
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NullPhysicsBackend.h"
#include "engine/physics/PhysicsRecorder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Collider;
using eng::SceneObject;
using eng::Vec3;

using Recorder = gbtest::PhysicsRecorder;

// Lets a test check that an exception from one hook is caught and logged without cutting off the
// other receivers.
class Thrower final : public eng::Component {
 public:
  void onTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

class PhysicsTest : public gbtest::RuntimeTest {
 protected:
  static constexpr double kStep = 0.02;  // one fixed step per frame

  // Each frame lasts exactly one fixed step, so the count given is also the number of simulation
  // steps.
  void physicsStep(int steps = 1) { step(steps, kStep); }

  // The object has no parent, so its local position is also its world position.
  SceneObject* at(const char* name, Vec3 position) {
    auto* o = SceneObject::create(name);
    o->transform().localPosition = position;
    return o;
  }
  // A trigger box of size 2 at the origin, and a sphere of radius 0.5 at x, each with a Recorder.
  void triggerScene(float x) {
    // Overwrites the four fields on each call. A test that calls this again must first destroy the
    // previous pair, or get rid of it with a restart, because old objects would go on overlapping
    // the new ones.
    zone = at("Zone", {});
    auto* box = zone->addComponent<eng::BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    zoneLog = zone->addComponent<Recorder>();
    ball = at("Ball", {x, 0, 0});
    ball->addComponent<eng::SphereCollider>();
    ballLog = ball->addComponent<Recorder>();
  }

  SceneObject* zone = nullptr;
  SceneObject* ball = nullptr;
  Recorder* zoneLog = nullptr;
  Recorder* ballLog = nullptr;
};

TEST_F(PhysicsTest, TriggerEntersOnceStaysEachStepAndExitsOnLeaving) {
  // With its centre at 5 the sphere begins at 4.5, well clear of the box face at 1.
  triggerScene(5);
  physicsStep(2);
  EXPECT_TRUE(zoneLog->calls.empty());

  ball->transform().localPosition = {1.4f, 0, 0};  // the sphere reaches 0.1 into the box
  physicsStep();
  EXPECT_EQ(zoneLog->calls, std::vector<std::string>{"enter Ball"});
  EXPECT_EQ(ballLog->calls, std::vector<std::string>{"enter Zone"});

  // The step that reported the enter gave no stay, so three more steps give exactly three.
  physicsStep(3);
  EXPECT_EQ(zoneLog->count("enter Ball"), 1);
  EXPECT_EQ(zoneLog->count("stay Ball"), 3);
  EXPECT_EQ(ballLog->count("stay Zone"), 3);

  zoneLog->calls.clear();
  // 0.05 holds two steps of 0.02 with 0.01 left over, so stays are counted by fixed step and not
  // by frame.
  step(1, 0.05);  // two fixed steps in one frame: one stay per step
  EXPECT_EQ(zoneLog->count("stay Ball"), 2);

  // The near edge is now at 1.6 - 0.5 = 1.1, just past the face at 1.
  ball->transform().localPosition = {1.6f, 0, 0};
  physicsStep(2);
  EXPECT_EQ(zoneLog->count("exit Ball"), 1);
  EXPECT_EQ(ballLog->count("exit Zone"), 1);
  // The pair must also be forgotten, not merely silent, or the list would grow with each visitor.
  EXPECT_EQ(rt().system<eng::PhysicsSystem>().triggerPairCount(), 0u);
}

TEST_F(PhysicsTest, TriggerExitsOnceHoweverTheOtherLeaves) {
  const struct {
    const char* how;
    std::function<void(SceneObject*)> leave;
  } cases[] = {
      {"moved away",
       [](SceneObject* o) {
         o->transform().localPosition = {9, 0, 0};
       }},
      {"deactivated", [](SceneObject* o) { o->setActive(false); }},
      {"destroyed", [](SceneObject* o) { eng::destroy(o); }},
      {"collider disabled",
       [](SceneObject* o) { o->getComponent<eng::SphereCollider>()->setEnabled(false); }},
      {"collider destroyed", [](SceneObject* o) { eng::destroy(o->getComponent<eng::SphereCollider>()); }},
      {"deactivated, then destroyed",
       [](SceneObject* o) {
         // Both calls take the ball out of the overlap, yet together they may produce only one
         // exit.
         o->setActive(false);
         eng::destroy(o);
       }},
      // Removed at the end of a frame that has no physics step: the exit comes at removal.
      {"destroyed between steps",
       [this](SceneObject* o) {
         eng::destroy(o);
         step(1, 0.001);
         // The count is checked here and again after three more steps, so the exit given at
         // removal must not be repeated by the next step.
         EXPECT_EQ(zoneLog->count("exit Ball"), 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    triggerScene(0.5f);
    physicsStep();
    ASSERT_EQ(zoneLog->count("enter Ball"), 1);
    // Several cases destroy the ball, which would leave the raw pointer dangling; the Ref tells
    // the cleanup below whether the object still exists.
    const eng::Ref<SceneObject> ballRef = ball;
    c.leave(ball);
    physicsStep(3);
    EXPECT_EQ(zoneLog->count("exit Ball"), 1);
    EXPECT_EQ(zoneLog->count("stay Ball"), 0) << "no stay once the other has gone";
    eng::destroy(zone);
    eng::destroy(ballRef.get());
    // Destruction completes at the end of a frame. Without this step the old Zone and Ball would
    // still be there when the next case builds its own.
    step();
  }
}

TEST_F(PhysicsTest, CallbacksReachTheRigidbodyObjectAndSkipInactiveOrThrowingOnes) {
  triggerScene(0.5f);
  // A car: the rigidbody on the root, the collider on a child.
  auto* car = at("Car", {0, 0, 0.5f});
  car->addComponent<eng::Rigidbody>()->isKinematic = true;
  auto* carLog = car->addComponent<Recorder>();
  auto* bumper = SceneObject::create("Bumper", car);
  bumper->addComponent<eng::SphereCollider>();
  auto* bumperLog = bumper->addComponent<Recorder>();
  // The zone meets two visitors in this step, so the throwing hook runs among several deliveries,
  // and each of them must still arrive.
  zone->addComponent<Thrower>();
  zoneLog->setEnabled(false);  // disabled components still hear physics, as on a phone engine

  physicsStep();
  // The overlap belongs to the child's collider, but the event goes both to the collider's own
  // object and to the object holding the rigidbody.
  EXPECT_EQ(carLog->count("enter Zone"), 1);
  EXPECT_EQ(bumperLog->count("enter Zone"), 1);
  // They do overlap: their centres are about 0.71 apart and their radii add up to 1. A pair
  // without a trigger gives no trigger callback.
  EXPECT_EQ(bumperLog->count("enter Ball"), 0) << "the ball and the bumper are both solid";
  // The other side is told of the collider, so the name written is Bumper and not Car.
  EXPECT_EQ(zoneLog->count("enter Bumper"), 1);
  EXPECT_EQ(zoneLog->count("enter Ball"), 1) << "a throwing hook does not stop the others";
  EXPECT_TRUE(log.contains("Exception in onTriggerEnter of 'Zone': boom"));
}

TEST_F(PhysicsTest, MovingBodyCollidesOnceAndReportsBothSides) {
  auto* wall = at("Wall", {3, 0, 0});
  wall->addComponent<eng::BoxCollider>();
  auto* wallLog = wall->addComponent<Recorder>();
  auto* ball = at("Ball", {0, 0, 0});
  ball->addComponent<eng::SphereCollider>();
  auto* rb = ball->addComponent<eng::Rigidbody>();
  auto* ballLog = ball->addComponent<Recorder>();
  rb->setVelocity({10, 0, 0});

  physicsStep(9);  // 1.8 m: the sphere's edge at 2.3, the wall's face at 2.5
  EXPECT_TRUE(ballLog->calls.empty());
  EXPECT_NEAR(ball->transform().position().x, 1.8, 1e-4) << "the body moved its transform";
  // Left unhindered, the edge would be at 2.7 after step 11 and go deeper in the steps after it.
  // The hit is written once, at first contact, however long the contact lasts.
  physicsStep(5);
  EXPECT_EQ(ballLog->calls, std::vector<std::string>{"hit Wall"});
  EXPECT_EQ(wallLog->calls, std::vector<std::string>{"hit Ball"});
  // Relative velocity is the other side's minus one's own: 0 - 10 for the ball and 10 - 0 for the
  // wall. The normal points towards the receiver, so the ball, coming from the left, gets -x.
  EXPECT_NEAR(ballLog->lastHit.relativeVelocity.x, -10, 1e-3);
  EXPECT_NEAR(ballLog->lastHit.normal.x, -1, 1e-4);
  EXPECT_NEAR(wallLog->lastHit.relativeVelocity.x, 10, 1e-3);
  // A collision carries the other side's rigidbody, so the wall, which has none, is given the
  // ball's.
  EXPECT_EQ(wallLog->lastHit.rigidbody(), rb);
}

// Counts the bodies the system builds, simulating with the null backend.
class CountingBackend final : public eng::PhysicsBackend {
 public:
  int created = 0;
  eng::NullPhysicsBackend inner;
  // Counts first, then returns the inner backend's id unchanged. The other calls are forwarded
  // with the same ids, so the simulation is exactly that of the null backend. Destroyed bodies are
  // not subtracted: the count is of builds, not of bodies alive.
  eng::BodyId createBody(const eng::BodyDesc& d) override { return ++created, inner.createBody(d); }
  void destroyBody(eng::BodyId b) override { inner.destroyBody(b); }
  void setParams(eng::BodyId b, const eng::BodyParams& p) override { inner.setParams(b, p); }
  void setPose(eng::BodyId b, const eng::BodyPose& p) override { inner.setPose(b, p); }
  void setMotion(eng::BodyId b, const eng::BodyMotion& m) override { inner.setMotion(b, m); }
  void addForce(eng::BodyId b, Vec3 f, eng::ForceMode m) override { inner.addForce(b, f, m); }
  void addTorque(eng::BodyId b, Vec3 t, eng::ForceMode m) override { inner.addTorque(b, t, m); }
  void setGravity(Vec3 g) override { inner.setGravity(g); }
  void step(float dt) override { inner.step(dt); }
  eng::BodyPose pose(eng::BodyId b) const override { return inner.pose(b); }
  eng::BodyMotion motion(eng::BodyId b) const override { return inner.motion(b); }
  void triggerOverlaps(std::vector<eng::ShapePair>& out) override { inner.triggerOverlaps(out); }
  void contacts(std::vector<eng::ContactReport>& out) override { inner.contacts(out); }
  bool raycast(Vec3 o, Vec3 d, float m, bool t, eng::RayHitReport& h) override {
    return inner.raycast(o, d, m, t, h);
  }
  void clear() override { inner.clear(); }
};

TEST_F(PhysicsTest, ChildCollidersRideTheirRigidbodyAsOneBody) {
  auto owned = std::make_unique<CountingBackend>();
  // The reference is taken before ownership moves to the system, since the unique_ptr is empty
  // afterwards. It stays valid as long as the system keeps this backend.
  CountingBackend& backend = *owned;
  rt().system<eng::PhysicsSystem>().setBackend(std::move(owned));

  auto* wall = at("Wall", {3, 0, 0});  // its face at x = 2.5
  wall->addComponent<eng::BoxCollider>();
  auto* car = at("Car", {});
  auto* rb = car->addComponent<eng::Rigidbody>();
  auto* carLog = car->addComponent<Recorder>();
  auto* bumper = SceneObject::create("Bumper", car);
  bumper->transform().localPosition = {1, 0, 0};
  // The box is 4 long on its own X axis. A quarter turn about Y lays that length along Z, so only
  // the 0.2 thickness faces the wall, and the front is at 1 + 0.1 = 1.1 from the car. If the
  // child's rotation were ignored, the front would be at 3 and touch the wall from the start.
  bumper->transform().setLocalEulerAngles({0, 90, 0});  // the long side turned across the car
  auto* box = bumper->addComponent<eng::BoxCollider>();
  box->size = {4, 0.2f, 0.2f};
  auto* bumperLog = bumper->addComponent<Recorder>();
  rb->setVelocity({10, 0, 0});
  rb->setAngularVelocity({1, 0, 0});  // rolling about its direction of travel keeps the front at x + 1.1

  physicsStep(6);  // the car at 1.2, the bumper's front at 2.3
  EXPECT_TRUE(carLog->calls.empty());
  EXPECT_NEAR(bumper->transform().position().x, 2.2, 1e-4) << "the child moved with the body";
  // One body for the wall and one for the car with its bumper: the child's collider has no body of
  // its own, and six steps of motion add none.
  EXPECT_EQ(backend.created, 2) << "moving bodies are not rebuilt";
  // After eight steps the front has gone 1.6 + 1.1 = 2.7, past the face at 2.5.
  physicsStep(2);
  EXPECT_EQ(carLog->calls, std::vector<std::string>{"hit Wall"});
  EXPECT_EQ(bumperLog->calls, std::vector<std::string>{"hit Wall"});

  // The field is assigned directly, with no call to tell the system; the next step has to notice
  // it. Only the car's body is built again, which takes the count from 2 to 3 and leaves the wall
  // alone.
  box->size = {4, 0.2f, 0.4f};
  physicsStep();
  EXPECT_EQ(backend.created, 3) << "a changed collider rebuilds its body";
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByMassAndStep) {
  // Force gives 2 / 2 * 0.02 = 0.02 and Acceleration 2 * 0.02 = 0.04, leaving out the mass.
  // Impulse gives 2 / 2 = 1, leaving out the time, and VelocityChange gives 2, leaving out both.
  const struct {
    eng::ForceMode mode;
    float velocity;  // after one 0.02 s step of a push of 2 on a mass of 2
  } cases[] = {{eng::ForceMode::Force, 0.02f},
               {eng::ForceMode::Acceleration, 0.04f},
               {eng::ForceMode::Impulse, 1},
               {eng::ForceMode::VelocityChange, 2}};
  for (const auto& c : cases) {
    // The crates have no collider, so one still waiting to be removed cannot touch the next one
    // made at the same place.
    auto* o = at("Crate", {});
    auto* rb = o->addComponent<eng::Rigidbody>();
    rb->mass = 2;
    rb->addForce({2, 0, 0}, c.mode);
    physicsStep();
    EXPECT_NEAR(rb->velocity().x, c.velocity, 1e-5) << static_cast<int>(c.mode);
    // The position moves by the velocity after the push, not the one before it: for Impulse, 1 *
    // 0.02 = 0.02 within the first step.
    EXPECT_NEAR(o->transform().position().x, c.velocity * kStep, 1e-6) << static_cast<int>(c.mode);
    physicsStep();
    EXPECT_NEAR(rb->velocity().x, c.velocity, 1e-5) << "a push applies in one step only";
    eng::destroy(o);
  }
  step();
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderAlongTheRay) {
  auto* box = at("Box", {0, 0, 5});
  box->addComponent<eng::BoxCollider>();
  auto* sphere = at("Sphere", {0, 0, 10});
  sphere->addComponent<eng::SphereCollider>()->radius = 1;
  auto* pole = at("Pole", {3, 0, 0});  // a capsule lying along X, from x = 2 to 4
  auto* cap = pole->addComponent<eng::CapsuleCollider>();
  cap->direction = eng::CapsuleCollider::X;
  cap->radius = 0.25f;
  auto* sensor = at("Sensor", {0, 0, 2});
  auto* trigger = sensor->addComponent<eng::SphereCollider>();
  trigger->isTrigger = true;

  // The distances are to surfaces: the sensor at 2 - 0.5, the box at 5 - 0.5, the sphere from
  // behind at 12 - 11, the capsule's side at 5 - 0.25 and its cap at 10 - 4. "Too short" stops at
  // 4, before the box at 4.5. A ray starting inside a collider does not report that collider, and
  // a zero direction is a plain miss.
  const struct {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    eng::QueryTriggers triggers;
    const char* hit;  // nullptr: a miss
    float distance;
  } cases[] = {
      {"through the sensor", {0, 0, 0}, {0, 0, 1}, 100, eng::QueryTriggers::Collide, "Sensor", 1.5f},
      {"ignoring triggers", {0, 0, 0}, {0, 0, 1}, 100, eng::QueryTriggers::Ignore, "Box", 4.5f},
      {"too short", {0, 0, 0}, {0, 0, 1}, 4, eng::QueryTriggers::Ignore, nullptr, 0},
      {"behind the box", {0, 0, 12}, {0, 0, -1}, 100, eng::QueryTriggers::Ignore, "Sphere", 1},
      {"capsule side", {3, 5, 0}, {0, -1, 0}, 100, eng::QueryTriggers::Collide, "Pole", 4.75f},
      {"capsule cap", {10, 0, 0}, {-1, 0, 0}, 100, eng::QueryTriggers::Collide, "Pole", 6},
      {"away", {0, 0, 0}, {0, 0, -1}, 100, eng::QueryTriggers::Collide, nullptr, 0},
      {"from inside", {0, 0, 5}, {1, 0, 0}, 1, eng::QueryTriggers::Ignore, nullptr, 0},
      {"no direction", {0, 0, 0}, {0, 0, 0}, 100, eng::QueryTriggers::Collide, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::RaycastHit hit;
    const bool found = eng::Physics::raycast(c.origin, c.direction, c.maxDistance, hit, c.triggers);
    ASSERT_EQ(found, c.hit != nullptr);
    if (!found) {
      // On a miss the collider stays null, so callers can test the hit itself as well as the
      // return value.
      EXPECT_EQ(hit.collider, nullptr);
      continue;
    }
    EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    const Vec3 expected = c.origin + c.direction.normalized() * c.distance;
    EXPECT_NEAR((hit.point - expected).magnitude(), 0, 1e-3);
    EXPECT_NEAR(Vec3::dot(hit.normal, c.direction.normalized()), -1, 1e-3)
        << "these rays meet the surface head-on";
  }

  box->transform().localPosition = {0, 50, 0};  // seen at once, without waiting for a step
  sensor->setActive(false);
  eng::RaycastHit hit;
  // With the box far above and the sensor inactive, the sphere is the only thing left on this
  // line.
  ASSERT_TRUE(eng::Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, sphere->getComponent<Collider>());
}

TEST_F(PhysicsTest, RaycastSeesEveryChangeMadeSinceTheLastStep) {
  // Along +Z from the origin: a box (size 1) at z = 5 under a holder, a sphere (radius 1) at z = 10.
  struct Scene {
    SceneObject* root;
    SceneObject* holder;
    SceneObject* box;
    eng::BoxCollider* boxCollider;
    eng::SphereCollider* sphere;
  };
  // Unchanged, the box's face is at 4.5 and the sphere's at 9. A depth of 4 brings the face to 5 -
  // 2 = 3, a centre of -2 brings it to 3 - 0.5 = 2.5, and a holder scaled by 0.5 halves both the
  // offset and the half size: 2.5 - 0.25 = 2.25. Whatever takes the box off the ray uncovers the
  // sphere.
  const struct {
    const char* name;
    std::function<void(Scene&)> change;
    const char* hit;
    float distance;
  } cases[] = {
      {"nothing", [](Scene&) {}, "Box", 4.5f},
      {"the box's size field",
       [](Scene& s) {
         s.boxCollider->size = {1, 1, 4};
       },
       "Box", 3},
      {"the box's center field",
       [](Scene& s) {
         s.boxCollider->center = {0, 0, -2};
       },
       "Box", 2.5f},
      {"its holder moved",
       [](Scene& s) {
         s.holder->transform().localPosition = {0, 9, 0};
       },
       "Sphere", 9},
      {"its holder moved and read before the query",
       [](Scene& s) {
         // Reading the position brings the transform's cached world values up to date. That must
         // not make the move look already handled to the physics system.
         s.holder->transform().localPosition = {0, 9, 0};
         (void)s.box->transform().position();
       },
       "Sphere", 9},
      {"moved, queried, moved back",
       [](Scene& s) {
         // The query in between makes the system take in the far pose, so the return has to be
         // noticed as a second change, although the final pose equals the first.
         s.holder->transform().localPosition = {0, 9, 0};
         eng::RaycastHit between;
         ASSERT_TRUE(eng::Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, between));
         ASSERT_EQ(between.collider->gameObject().name(), "Sphere");
         s.holder->transform().localPosition = {0, 0, 0};
       },
       "Box", 4.5f},
      {"its holder scaled",
       [](Scene& s) {
         s.holder->transform().localScale = {1, 1, 0.5f};
       },
       "Box", 2.25f},
      {"the collider disabled", [](Scene& s) { s.boxCollider->setEnabled(false); }, "Sphere", 9},
      {"the box deactivated", [](Scene& s) { s.box->setActive(false); }, "Sphere", 9},
      {"the box being destroyed", [](Scene& s) { eng::destroy(s.box); }, "Sphere", 9},
      {"reparented to a far parent",
       [](Scene& s) {
         // Passing false keeps the local pose, so the box lands at x = 20, off the ray. It is the
         // new parent that moves it, with no field of its own written.
         SceneObject* far = SceneObject::create("Far", s.root);
         far->transform().localPosition = {20, 0, 0};
         s.box->setParent(far, false);
       },
       "Sphere", 9},
      {"a collider added nearer",
       [](Scene& s) {
         SceneObject* o = SceneObject::create("Near", s.root);
         o->transform().localPosition = {0, 0, 2};
         o->addComponent<eng::SphereCollider>();
       },
       "Near", 1.5f},
      {"the sphere's radius, the box gone",
       [](Scene& s) {
         // The box would be hit first at 4.5 and hide the new radius, so it is switched off; the
         // sphere's face is then at 10 - 3 = 7.
         s.box->setActive(false);
         s.sphere->radius = 3;
       },
       "Sphere", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.root = at("Case", {});
    s.holder = SceneObject::create("Holder", s.root);
    s.box = SceneObject::create("Box", s.holder);
    s.box->transform().localPosition = {0, 0, 5};
    s.boxCollider = s.box->addComponent<eng::BoxCollider>();
    SceneObject* ball = SceneObject::create("Sphere", s.root);
    ball->transform().localPosition = {0, 0, 10};
    s.sphere = ball->addComponent<eng::SphereCollider>();
    s.sphere->radius = 1;
    // The step and the raycast after it make the system build and use its bodies, so that each
    // change below has an earlier state to replace.
    physicsStep();
    eng::RaycastHit before;
    ASSERT_TRUE(eng::Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, before));  // a raycast before the change

    c.change(s);
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    // Objects added by the cases hang under this root too, so destroying it clears the whole case,
    // and the step finishes the removal before names such as "Box" are used again.
    eng::destroy(s.root);
    physicsStep();
  }
}

TEST_F(PhysicsTest, QueriesOfABatchSeeTheSceneOfItsFirstQuery) {
  auto* box = at("Box", {0, 0, 5});
  box->addComponent<eng::BoxCollider>();
  physicsStep();
  auto hits = [] { return eng::Physics::raycast({0, 0, 0}, {0, 0, 1}, 100); };
  {
    // Opening a batch fixes nothing yet; its first query does. The move made after that query
    // stays unseen until this outer batch closes.
    eng::Physics::QueryBatch outer;
    EXPECT_TRUE(hits());
    box->transform().localPosition = {0, 50, 0};
    {
      // A nested batch shares the view of the outer one: neither opening nor closing it brings the
      // scene up to date.
      eng::Physics::QueryBatch inner;
      EXPECT_TRUE(hits()) << "inside the batch, the box is where the first query saw it";
    }
    EXPECT_TRUE(hits()) << "the outer batch is still open";
  }
  EXPECT_FALSE(hits()) << "after the batch, the move is seen";
  {
    eng::Physics::QueryBatch batch;
    box->transform().localPosition = {0, 0, 5};  // before the batch's first query: seen
    EXPECT_TRUE(hits());
  }
}

TEST_F(PhysicsTest, RestartDropsBodiesAndPairs) {
  triggerScene(0.5f);
  physicsStep();
  ASSERT_EQ(rt().system<eng::PhysicsSystem>().triggerPairCount(), 1u);
  // Changed only so that the check after the restart can tell a restored default from a value left
  // as it was.
  eng::Physics::setGravity({0, 0, 0});
  restart();
  EXPECT_EQ(rt().system<eng::PhysicsSystem>().triggerPairCount(), 0u);
  EXPECT_EQ(eng::Physics::gravity().y, eng::PhysicsSystem::kDefaultGravity.y);
  // This ray runs through the place where Zone and Ball stood, so a body left over from before the
  // restart would be hit.
  EXPECT_FALSE(eng::Physics::raycast({0, 0, -5}, {0, 0, 1}));

  triggerScene(0.5f);
  physicsStep();
  // An enter is reported afresh: a pair remembered from before the restart would have turned it
  // into a stay.
  EXPECT_EQ(zoneLog->calls, std::vector<std::string>{"enter Ball"});
}

}  // namespace
