/*
 * Drives the relay component in a trigger box and counts how often each of its events fires. One
 * test follows the timed path from creation through start to deactivation. The other moves two
 * tagged bodies into the box and checks that only the player is relayed.
 */
#include "game/gameplay/DisableObject.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/gameplay/GameplayTestSupport.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class DisableObjectTest : public gbtest::RuntimeTest {
 protected:
  void build() {
    loadScene("GamePlay 3-New", [&] {
      zone = gbtest::triggerZone("Relay");
      relay = zone->addComponent<DisableObject>();
      relay->CreatedEvent.addListener([this] { ++created; });
      relay->OnStartEvent.addListener([this] { ++started; });
      relay->DisabledEvent.addListener([this] { ++disabled; });
      relay->EventAfterTime.addListener([this] { ++afterTime; });
      relay->TriggerEnterEvent.addListener([this] { ++entered; });
    });
  }
  eng::SceneObject* zone = nullptr;
  DisableObject* relay = nullptr;
  int created = 0, started = 0, disabled = 0, afterTime = 0, entered = 0;
};

TEST_F(DisableObjectTest, AtItsInitialValuesItStartsThenDeactivatesFiveSecondsLater) {
  build();
  // Checked before any step, so the created event must come while the scene is being built.
  EXPECT_EQ(created, 1);
  step();
  EXPECT_EQ(started, 1);
  runFor(4.9);
  EXPECT_TRUE(zone->activeSelf());
  runFor(0.2);
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_EQ(disabled, 1);
}

TEST_F(DisableObjectTest, OnlyAPlayerEnteringCounts) {
  build();
  relay->DisableOrNot = false;
  eng::SceneObject* lady = gbtest::taggedBody("Lady", "lady");
  eng::SceneObject* player = gbtest::taggedBody("Hero", "Player");
  step(2);
  // The lady goes in alone first, so the count of 0 can be put down to her tag.
  lady->transform().localPosition = {};
  runFor(0.3);
  EXPECT_EQ(entered, 0);
  player->transform().localPosition = {};
  runFor(1);
  EXPECT_EQ(entered, 1) << "enter once; staying relays nothing";
}

}  // namespace
}  // namespace gb
