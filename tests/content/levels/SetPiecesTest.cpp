#include "content/levels/SetPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/gameplay/PulseHazard.h"
#include "content/gameplay/Sparks.h"
#include "content/gameplay/Sweeper.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animation.h"
#include "game/gameplay/GameplayTestSupport.h"
#include "support/RuntimeFixture.h"

namespace content::levels {
namespace {

using eng::SceneObject;
using eng::Vec3;

float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }

// Set pieces built on their own in a scene, in the headless physics: the trigger contacts that
// drive them are those of kinematic bodies and static triggers, which it reports.
class SetPiecesTest : public gbtest::RuntimeTest {
 protected:
  // A passer-by built into a fresh scene; returns her root ("Bystander1").
  SceneObject* bystander(const Bystander& b) {
    loadScene("GamePlay 3-New", [&] {
      group = SceneObject::create("Bystanders");
      buildBystander(group, b, 1);
      robot = gbtest::taggedBody("Robot", "Player");  // far off until it walks in
    });
    SceneObject* root = group->findChild("Bystander1");
    figure = root ? root->findChild("Figure") : nullptr;
    animation = figure ? figure->getComponent<eng::Animation>() : nullptr;
    return root;
  }
  bool falling() const { return animation && animation->isPlaying("falling"); }
  // How upright the figure stands: 1 standing, about 0 lying on the ground.
  float upright() const { return figure->transform().up().y; }

  SceneObject* group = nullptr;
  SceneObject* robot = nullptr;
  SceneObject* figure = nullptr;
  eng::Animation* animation = nullptr;
};

TEST_F(SetPiecesTest, APasserByOnHerOwnStandsForTenSecondsThenCollapses) {
  Bystander b;
  b.position = {4, 0.15f, 2};
  b.heading = 90;
  SceneObject* root = bystander(b);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(figure->tag, "lady");
  runFor(9.9);
  EXPECT_FALSE(falling());
  EXPECT_GT(upright(), 0.95f);
  runFor(0.2);
  EXPECT_TRUE(falling());
  runFor(1.5);
  EXPECT_LT(upright(), 0.2f) << "the figure lies on the ground";
  EXPECT_LT(distance(root->transform().position(), b.position), 1e-4f) << "she falls where she stood";
}

TEST_F(SetPiecesTest,
       APasserByWaitsForTheRobotAtHerCueThenWalksIntoTheManholeAndFallsASecondAfterSteppingOnIt) {
  Bystander b;
  b.fall = Bystander::Fall::IntoManhole;
  b.position = {0, 0, 0};
  b.manhole = {0, 0, 6};
  b.cue = {0, 0, -10};
  SceneObject* root = bystander(b);
  ASSERT_NE(animation, nullptr);
  SceneObject* cue = group->findChild("Cue1");
  ASSERT_NE(cue, nullptr);

  // Past the cue's own five-second self-disable: the cue keeps waiting for the robot.
  runFor(8);
  EXPECT_LT(distance(root->transform().position(), b.position), 1e-4f);
  EXPECT_TRUE(cue->activeInHierarchy());
  EXPECT_FALSE(falling());

  // Something that is not the robot crossing the cue does not set her off.
  SceneObject* car = gbtest::taggedBody("Car", "VehicleTraffic");
  car->transform().setPosition(b.cue);
  runFor(1);
  EXPECT_LT(distance(root->transform().position(), b.position), 1e-4f);

  robot->transform().setPosition(b.cue + Vec3{3, 0, 0});  // anywhere across the street
  step(2);
  EXPECT_TRUE(animation->isPlaying("walk"));
  EXPECT_GT(root->transform().position().z, 0) << "she sets off towards the manhole";

  // She walks the 6 m at a walking pace and stops on the manhole.
  double walked = 0;
  while (distance(root->transform().position(), b.manhole) > 1e-3f && walked < 10) {
    EXPECT_FALSE(falling()) << "still walking at " << walked << " s";
    step();
    walked += kDt;
  }
  EXPECT_GT(walked, 3.0) << "a walk, not a dash";
  EXPECT_LT(walked, 6.0);
  // She stepped onto the manhole's rim a moment before standing on its centre; the fall comes a
  // second after that step.
  runFor(1.2);
  EXPECT_TRUE(falling());
  EXPECT_LT(distance(root->transform().position(), b.manhole), 1e-3f) << "she stays over the manhole";
  runFor(1.5);
  EXPECT_LT(upright(), 0.2f);
}

TEST_F(SetPiecesTest, ADroneShuttlesBetweenItsTwoEnds) {
  loadScene("GamePlay 3-New", [&] {
    group = SceneObject::create("Drones");
    buildDrone(group, Drone{{0, 0, 0}, {20, 0, 0}, 8, 6}, 1, {0.2f, 0.9f, 0.4f, 1});
  });
  SceneObject* drone = group->findChild("Drone1");
  SceneObject* endA = group->findChild("EndA1");
  SceneObject* endB = group->findChild("EndB1");
  ASSERT_TRUE(drone && endA && endB);
  EXPECT_EQ(drone->tag, "Drone");
  EXPECT_NEAR(drone->transform().position().y, 8, 1e-4f);

  // Each leg is 20 m at 6 m/s: a visit to B, A, B and A again within 15 s, and the drone turns
  // back at each end rather than hovering there or flying on.
  const Vec3 a = endA->transform().position(), b = endB->transform().position();
  std::vector<char> visits;
  float lowestX = 1e9f, highestX = -1e9f;
  for (int frame = 0; frame < 15 * 60; ++frame) {
    step();
    const Vec3 p = drone->transform().position();
    lowestX = std::min(lowestX, p.x);
    highestX = std::max(highestX, p.x);
    const char at = distance(p, b) < 2 ? 'B' : distance(p, a) < 2 ? 'A' : 0;
    if (at && (visits.empty() || visits.back() != at)) visits.push_back(at);
    EXPECT_NEAR(p.y, 8, 1e-3f);
  }
  ASSERT_GE(visits.size(), 4u);
  EXPECT_EQ(std::string(visits.begin(), visits.begin() + 4), "ABAB")
      << "leaves A, reaches B, back at A, at B again";
  EXPECT_GT(lowestX, -1.0f) << "never overshoots EndA";
  EXPECT_LT(highestX, 21.0f) << "never overshoots EndB";
}

TEST_F(SetPiecesTest, ALiveWiresSparksJumpWhileItIsLiveAndAreGoneWhileItIsDead) {
  PulseHazard* pulse = nullptr;
  loadScene("GamePlay 3-New", [&] {
    SceneObject* wire = buildLiveWire(SceneObject::create("Stretch1"), {0, 0, 0}, {0, 0, 40},
                                      LiveWire{1, 0.5f, 1.5f, 2}, 1, {1, 0.3f, 0.1f, 1}, 0);
    pulse = wire->getComponent<PulseHazard>();
  });
  ASSERT_NE(pulse, nullptr);
  SceneObject* live = pulse->live.get();
  auto* sparks = live->getComponent<Sparks>();
  ASSERT_NE(sparks, nullptr);
  step();
  ASSERT_TRUE(pulse->isLive());
  EXPECT_GE(sparks->sparkCount(), 3);
  SceneObject* spark = live->findChild("Spark1");
  ASSERT_NE(spark, nullptr);
  // The only collider is the live part's own box; sparks, glow, cable and posts are drawn only.
  const auto colliders = pulse->gameObject().getComponentsInChildren<eng::Collider>(true);
  ASSERT_EQ(colliders.size(), 1u);
  EXPECT_EQ(&colliders[0]->gameObject(), live);

  std::set<float> places;
  for (int i = 0; i < 60; ++i) {  // one second, all of it live
    places.insert(spark->transform().localPosition.get().x);
    step();
  }
  EXPECT_GE(places.size(), 8u) << "a spark jumps about a dozen times a second";
  EXPECT_LE(places.size(), 14u) << "and no more often";
  runFor(pulse->secondsToChange() + 0.05);
  EXPECT_FALSE(pulse->isLive());
  EXPECT_FALSE(spark->activeInHierarchy()) << "no sparks on a dead wire";
}

TEST_F(SetPiecesTest, ASweepersWheelsRollAsItShuttlesAndCollideWithNothing) {
  Sweeper* sweep = nullptr;
  loadScene("GamePlay 3-New", [&] {
    SceneObject* bar = buildSweep(SceneObject::create("Stretch1"), {0, 0, 0}, {0, 0, 40}, Sweep{1, 0.5f, 3},
                                  1, {1, 0.8f, 0.1f, 1}, 0.25f);
    sweep = bar->getComponent<Sweeper>();
  });
  ASSERT_NE(sweep, nullptr);
  ASSERT_EQ(sweep->wheels.size(), 2u);
  EXPECT_EQ(sweep->gameObject().getComponentsInChildren<eng::Collider>(true).size(), 1u)
      << "its own box only";
  step();
  SceneObject* wheel = sweep->wheels[0].get();
  // It never stands still (it turns back at each end at once), so its wheels turn every frame.
  eng::Quat last = wheel->transform().localRotation;
  int turned = 0;
  for (int i = 0; i < 30; ++i) {
    step();
    turned += !(wheel->transform().localRotation == last);
    last = wheel->transform().localRotation;
  }
  EXPECT_EQ(turned, 30) << "every frame it moves";
}

}  // namespace
}  // namespace content::levels
