/*
 * Checks a component that passes engine callbacks on as events with listeners: lifecycle, trigger
 * contact, the end of an animation and one event delayed in game time. build attaches a counter in
 * n to the events, and the tests then step frames, move bodies or change the time scale and
 * compare the counters. A setup function adjusts the settings for a single test.
 */
#include "game/gameplay/CustomEvents.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "game/gameplay/GameplayTestSupport.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

// Counts the physics steps, to compare with the stay events.
class StepCounter : public eng::Component {
 public:
  int steps = 0;
  void fixedUpdate() override { ++steps; }
};

struct Counts {
  int created = 0, start = 0, enabled = 0, disabled = 0, destroyed = 0, afterTime = 0;
  int enter = 0, stay = 0, exit = 0, animationEnd = 0;
};

class CustomEventsTest : public gbtest::RuntimeTest {
 protected:
  // The relay on a trigger zone at the origin, its settings changed by setup before it wakes.
  void build(const std::function<void(CustomEvents&)>& setup = {}) {
    loadScene("GamePlay 3-New", [&] {
      counter = eng::SceneObject::create("Steps")->addComponent<StepCounter>();
      zone = gbtest::triggerZone("Relay");
      relay = zone->addComponent<CustomEvents>();
      // Listeners have to be attached inside the callback: creation and enabling have already been
      // reported when loadScene returns.
      relay->CreatedEvent.addListener([this] { ++n.created; });
      relay->OnStartEvent.addListener([this] { ++n.start; });
      relay->EnabledEvent.addListener([this] { ++n.enabled; });
      relay->DisabledEvent.addListener([this] { ++n.disabled; });
      relay->DestroyedEvent.addListener([this] { ++n.destroyed; });
      relay->EventAfterTime.addListener([this] { ++n.afterTime; });
      relay->TriggerEnterEvent.addListener([this] { ++n.enter; });
      relay->TriggerStayEvent.addListener([this] { ++n.stay; });
      relay->TriggerExitEvent.addListener([this] { ++n.exit; });
      relay->OnAnimationEndEvent.addListener([this] { ++n.animationEnd; });
      if (setup) setup(*relay);
    });
  }

  StepCounter* counter = nullptr;
  eng::SceneObject* zone = nullptr;
  CustomEvents* relay = nullptr;
  Counts n;
};

TEST_F(CustomEventsTest, LifecycleAndTimedEventsInScaledTime) {
  build();
  EXPECT_EQ(n.created, 1);
  EXPECT_EQ(n.enabled, 1);
  EXPECT_EQ(n.start, 0) << "the first frame has not run yet";
  step();
  EXPECT_EQ(n.start, 1);

  eng::Time::setTimeScale(0.5f);  // 5 s of game time take 10 s
  // At half speed 9.8 s are 4.9 s of game time, just short of the 5 s delay; 0.4 s more makes 5.1
  // s.
  runFor(9.8);
  EXPECT_EQ(n.afterTime, 0);
  runFor(0.4);
  EXPECT_EQ(n.afterTime, 1);
  eng::Time::setTimeScale(1);
  // Another ten seconds, twice the delay, show that the event does not repeat.
  runFor(10);
  EXPECT_EQ(n.afterTime, 1);
  EXPECT_TRUE(zone->activeSelf()) << "DisableOrNot is off by default";
  EXPECT_EQ(n.start, 1);

  relay->AnimationEndEvent();
  EXPECT_EQ(n.animationEnd, 1);

  // Destroying an active object has to report the disabling as well as the destruction.
  eng::destroy(zone);
  step();
  EXPECT_EQ(n.disabled, 1);
  EXPECT_EQ(n.destroyed, 1);
}

TEST_F(CustomEventsTest, DisableBeforeTheDelayedEventCancelsItForGood) {
  build([](CustomEvents& r) {
    r.DisableOrNot = true;
    // 2 s is shorter than the 5 s delay of EventAfterTime, so the object is switched off while
    // that event is still pending.
    r.TimeToDisable = 2;
  });
  step();
  runFor(1.9);
  EXPECT_TRUE(zone->activeSelf());
  runFor(0.2);
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_EQ(n.disabled, 1);

  zone->setActive(true);
  EXPECT_EQ(n.enabled, 2);
  // Longer than both delays together, so a wait that had started again would show up in the checks
  // below.
  runFor(10);
  EXPECT_EQ(n.afterTime, 0) << "deactivation ended the wait; activating again starts none";
  EXPECT_TRUE(zone->activeSelf()) << "nor a second disable";
  EXPECT_EQ(n.start, 1) << "the first frame is once in the component's life";
}

TEST_F(CustomEventsTest, TriggerEventsOnlyForTheTagToDetect) {
  build([](CustomEvents& r) { r.TriggerTagToDetect = "lady"; });
  eng::SceneObject* player = gbtest::taggedBody("Hero", "Player");
  eng::SceneObject* lady = gbtest::taggedBody("Lady", "lady");
  step(2);

  player->transform().localPosition = {};
  runFor(0.5);
  // 50 units away is well outside the zone, so this is a full visit: enter, stay and exit.
  player->transform().localPosition = {50, 0, 0};
  runFor(0.2);
  // The counters only grow, so a sum of zero means that each of them is zero.
  EXPECT_EQ(n.enter + n.stay + n.exit, 0) << "the player is ignored";

  lady->transform().localPosition = {};
  runFor(0.1);
  EXPECT_EQ(n.enter, 1);
  // Both counters are read at the same moment, so their later differences cover the same span
  // whatever happened on entry.
  const int stepsAtEnter = counter->steps, staysAtEnter = n.stay;
  runFor(1);
  EXPECT_EQ(n.stay - staysAtEnter, counter->steps - stepsAtEnter) << "one stay per physics step";
  // Keeps the equality above from passing with no physics steps at all.
  EXPECT_GT(n.stay, 40);
  lady->transform().localPosition = {50, 0, 0};
  runFor(0.1);
  EXPECT_EQ(n.exit, 1);
  EXPECT_EQ(n.enter, 1);
}

}  // namespace
}  // namespace gb
