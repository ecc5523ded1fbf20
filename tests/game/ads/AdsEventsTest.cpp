/*
 * Drives an AdsEvents component through scene frames and checks which of its scene events fire,
 * and in what order. build() hooks a listener to each event that pushes the event's name onto the
 * shared list fired, so a test reads the component's life as a list of strings. The tests then
 * advance time with step() or runFor() and compare the list, clearing it where earlier entries
 * would get in the way.
 */
#include "game/ads/AdsEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AdsEventsTest : public gbtest::RuntimeTest {
 protected:
  // An AdsEvents on object "Relay" whose every scene event writes its name; setup() runs in the
  // scene builder, before the component wakes.
  void build(const std::function<void(AdsEvents&)>& setup = {}) {
    loadScene("Level", [&] {
      relay = eng::SceneObject::create("Relay");
      events = relay->addComponent<AdsEvents>();
      record(events->CreatedEvent, "Created");
      record(events->OnStartEvent, "OnStart");
      record(events->EnabledEvent, "Enabled");
      record(events->DisabledEvent, "Disabled");
      record(events->DestroyedEvent, "Destroyed");
      record(events->TriggerEnterEvent, "TriggerEnter");
      record(events->EventAfterTime, "AfterTime");
      record(events->TriggerExitEvent, "TriggerExit");
      record(events->onAnimationEndEvent, "AnimationEnd");
      // Runs last, so a test's settings override the defaults, yet still inside the scene builder,
      // ahead of Created and Enabled.
      if (setup) setup(*events);
    });
  }
  void record(eng::SceneEvent& event, std::string name) {
    event.addListener([this, name] { fired.push_back(name); });
  }
  static constexpr double kStep = 0.02;  // one physics step per frame

  eng::SceneObject* relay = nullptr;
  AdsEvents* events = nullptr;
  std::vector<std::string> fired;
};

TEST_F(AdsEventsTest, DefaultsStartAtTheFirstFrameFireAfterFiveSecondsAndStayActive) {
  build();
  EXPECT_FALSE(events->DisableOrNot);
  EXPECT_EQ(events->TriggerTagToDetect, "Player");
  EXPECT_THAT(fired, ElementsAre("Created", "Enabled"));

  step();
  EXPECT_THAT(fired, ElementsAre("Created", "Enabled", "OnStart"));
  fired.clear();

  // The two runs straddle the five-second default: nothing after 4.9 s, one event by 5.1 s.
  runFor(4.9);
  EXPECT_THAT(fired, IsEmpty());
  runFor(0.2);
  EXPECT_THAT(fired, ElementsAre("AfterTime"));

  // The list is not cleared here, so a repeating timer would show up as a second AfterTime.
  runFor(10);
  EXPECT_THAT(fired, ElementsAre("AfterTime"));
  EXPECT_TRUE(relay->activeSelf());

  events->AnimationEndEvent();
  eng::destroy(relay);
  step();
  EXPECT_THAT(fired, ElementsAre("AfterTime", "AnimationEnd", "Disabled", "Destroyed"));
}

TEST_F(AdsEventsTest, DisablingBeforeTheDelayedEventEndsItForGood) {
  build([](AdsEvents& e) {
    e.DisableOrNot = true;
    e.TimeToDisable = 2;
  });
  step();
  fired.clear();

  // 1.9 s is short of the 2 s limit and 2.1 s is past it, while the delayed event at 5 s is still
  // to come.
  runFor(1.9);
  EXPECT_TRUE(relay->activeSelf());
  runFor(0.2);
  EXPECT_FALSE(relay->activeSelf());
  EXPECT_THAT(fired, ElementsAre("Disabled"));

  // Ten more seconds outlast both delays, so neither the disabling countdown nor the delayed event
  // starts again on reactivation.
  relay->setActive(true);
  runFor(10);
  EXPECT_THAT(fired, ElementsAre("Disabled", "Enabled")) << "no second start, no delayed event";
  EXPECT_TRUE(relay->activeSelf());
}

TEST_F(AdsEventsTest, TriggerContactsCountOnlyForTheExactTag) {
  build([](AdsEvents& e) {
    e.TriggerTagToDetect = "lady";
    auto* volume = e.gameObject().addComponent<eng::BoxCollider>();
    // A side of 2 reaches 1 unit from the centre, so a visitor moved to x = 1 touches the volume
    // and one parked at x = 9 is clear of it.
    volume->size = {2, 2, 2};
    volume->isTrigger = true;
  });
  struct Visitor {
    eng::SceneObject* object;
    bool counts;
  };
  std::vector<Visitor> visitors;
  // The near misses differ by word, by case and by a trailing space. The matching tag must come
  // last, because fired is not cleared between visitors and the others expect it empty.
  for (const char* tag : {"Player", "Lady", "lady ", "lady"}) {
    eng::SceneObject* o = eng::SceneObject::create(std::string("Visitor ") + tag);
    o->tag = tag;
    o->transform().localPosition = {9, 0, 0};
    o->addComponent<eng::SphereCollider>();
    visitors.push_back({o, std::string(tag) == "lady"});
  }
  // Lets the start-up events and the parked colliders settle, so that the list holds trigger
  // events alone from here on.
  step(2, kStep);
  fired.clear();

  for (const Visitor& v : visitors) {
    SCOPED_TRACE(v.object->tag);
    v.object->transform().localPosition = {1, 0, 0};
    step(2, kStep);
    v.object->transform().localPosition = {9, 0, 0};
    step(2, kStep);
    if (v.counts)
      EXPECT_THAT(fired, ElementsAre("TriggerEnter", "TriggerExit"));
    else
      EXPECT_THAT(fired, IsEmpty());
  }
}

}  // namespace
}  // namespace gb
