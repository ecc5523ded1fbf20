/*
 * Sends a car along a waypoint path towards a blocker and checks when it stops, how long it waits
 * and where it goes on from. build() sets up the path and the blocker's tag, and
 * driveToTheBlocker() brings the car to its stop and records the place in stopX. The tests then
 * differ in what happens to the blocker: it stays, it leaves, or something without a vehicle tag
 * joins it. Times are chosen just before and just after each limit.
 */
#include "game/gameplay/WaypointVehicle.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "game/gameplay/GameplayTestSupport.h"
#include "services/kit/WaypointMover.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

// A car on a straight path from (-20, 0, 0) through its start waypoint (0, 0, 0) to (100, 0, 0),
// its front volume reaching 1 to 3 units ahead; a blocker at x = 10 stops it at about x = 6.5.
class WaypointVehicleTest : public gbtest::RuntimeTest {
 protected:
  void build(const char* blockerTag) {
    loadScene("GamePlay 3-New", [&] {
      car = eng::SceneObject::create("Car");
      car->transform().localPosition = {30, 0, 30};  // anywhere: the first frame puts it on the path
      mover = car->addComponent<services::kit::WaypointMover>();
      mover->points = {{-20, 0, 0}, {0, 0, 0}, {100, 0, 0}};
      mover->startIndex = 1;
      mover->loopType = services::kit::PathLoop::Once;
      auto* front = car->addComponent<eng::BoxCollider>();
      front->isTrigger = true;
      front->center = {0, 0, 2};
      front->size = {2, 2, 2};
      vehicle = car->addComponent<WaypointVehicle>();
      for (const char* name : {"WheelL", "WheelR"}) {
        eng::SceneObject* wheel = eng::SceneObject::create(name, car);
        wheels.push_back(wheel->addComponent<eng::Animator>());
        vehicle->wheels.push_back(wheel);
      }
      blocker = gbtest::taggedBody("Blocker", blockerTag);
      blocker->transform().localPosition = {10, 0, 0};
    });
    step();
  }
  float x() const { return car->transform().position().x; }
  bool wheelsTurn() const { return wheels[0]->enabled() && wheels[1]->enabled(); }
  // Drives up to the blocker, ending in the frame of the stop, and checks it.
  void driveToTheBlocker() {
    EXPECT_NEAR(mover->speed, 3, 1e-6f);
    // The cap of 300 frames is 5 s, or 15 units at speed 3, well beyond the stop near 6.5, so a
    // car that never stops fails the test instead of hanging it.
    for (int frame = 0; frame < 300 && !vehicle->isVehicleStopped; ++frame) step();
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's later
    // checks would still run, with stopX at 0.
    ASSERT_TRUE(vehicle->isVehicleStopped);
    EXPECT_TRUE(mover->paused());
    EXPECT_FALSE(wheels[0]->enabled() || wheels[1]->enabled());
    stopX = x();
    // With the front volume reaching 3 units ahead, a stop at 6.5 puts its far face at 9.5, half a
    // unit before the blocker's centre.
    EXPECT_NEAR(stopX, 6.5f, 0.2f);
  }

  eng::SceneObject *car = nullptr, *blocker = nullptr;
  services::kit::WaypointMover* mover = nullptr;
  WaypointVehicle* vehicle = nullptr;
  std::vector<eng::Animator*> wheels;
  float stopX = 0;
};

TEST_F(WaypointVehicleTest, StartsOnItsStartWaypointAtSpeedThree) {
  build("Vehicle");
  blocker->transform().localPosition = {50, 0, 50};
  // The frame run by build() has already moved the car by 3/60 = 0.05, which is why the position
  // after one more second is 3.05.
  EXPECT_LT(eng::Vec3::distance(car->transform().position(), {3.0f / 60, 0, 0}), 0.01f);
  runFor(1);
  EXPECT_NEAR(x(), 3 + 3.0f / 60, 0.01f);
}

TEST_F(WaypointVehicleTest, ATrafficBlockerThatStaysFiveSecondsSendsItBackToTheStart) {
  build("VehicleTraffic");
  driveToTheBlocker();
  // 4.8 s is short of the five-second limit and 5.2 s is past it. After the reset at most about
  // 0.2 s of driving remains, some 0.6 units, so x stays below 1.
  runFor(4.8);
  EXPECT_TRUE(vehicle->isVehicleStopped);
  EXPECT_NEAR(x(), stopX, 1e-4f);
  runFor(0.4);
  EXPECT_FALSE(vehicle->isVehicleStopped);
  EXPECT_LT(x(), 1) << "back on the start waypoint";
  EXPECT_TRUE(wheelsTurn());
  const float resetX = x();
  runFor(1);
  EXPECT_NEAR(x() - resetX, 3, 0.1f) << "driving on along the path";
  EXPECT_NEAR(car->transform().position().z, 0, 1e-4f);
}

TEST_F(WaypointVehicleTest, AVehicleBlockerHoldsItUntilItLeavesThenAFiveToFifteenSecondRestart) {
  build("Vehicle");
  driveToTheBlocker();
  runFor(30);
  EXPECT_TRUE(vehicle->isVehicleStopped) << "no time limit behind a \"Vehicle\"";
  EXPECT_NEAR(x(), stopX, 1e-4f);

  blocker->transform().localPosition = {50, 0, 50};
  runFor(0.1);
  EXPECT_FALSE(vehicle->isVehicleStopped);
  // With the 0.1 s above this makes 4.9 s since the blocker left, just under the shortest wait.
  // The next run brings it to 15.2 s, past the longest.
  runFor(4.8);
  EXPECT_NEAR(x(), stopX, 1e-4f) << "the restart waits at least 5 s";
  EXPECT_FALSE(wheelsTurn());
  runFor(10.3);
  // The length of the wait varies, so the distance driven has only a lower bound: even the longest
  // wait leaves time for more than 0.1 units.
  EXPECT_GT(x(), stopX + 0.1f) << "moved on from where it stopped, not rewound";
  EXPECT_TRUE(wheelsTurn());
}

TEST_F(WaypointVehicleTest, SomethingThatIsNoVehicleInTheVolumeReleasesIt) {
  build("Vehicle");
  driveToTheBlocker();
  eng::SceneObject* crate = gbtest::taggedBody("Crate", "Untagged");
  // Two units ahead is the centre of the front volume. The blocker is still in place, so the
  // release can come from the crate alone.
  crate->transform().localPosition = {stopX + 2, 0, 0};
  runFor(0.1);
  EXPECT_FALSE(vehicle->isVehicleStopped);
  EXPECT_TRUE(mover->paused()) << "it moves only when a restart's wait ends";
  runFor(15.1);
  EXPECT_FALSE(mover->paused());
  EXPECT_GT(x(), stopX + 0.1f);
}

}  // namespace
}  // namespace gb
