/*
 * Checks a component that turns enabling, disabling, a delay and animation callbacks into events,
 * and that shows or hides other objects. The fixture places it on an inactive child of a panel
 * with an image and subscribes a recorder to its events. Tests activate the child or call the
 * relay methods directly, then compare the recorded names or the objects' active state.
 */
#include "game/menu/objSetActiveFalse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class objSetActiveFalseTest : public gbtest::RuntimeTest {
 protected:
  void build(float delay) {
    loadScene("MainMenu", [&] {
      panel = eng::SceneObject::create("Panel");
      panel->addComponent<eng::UiImage>();
      holder = eng::SceneObject::create("Relay", panel);
      // Deactivated before the component is added, so that the delay and the listeners are in
      // place before the first enable and no event goes unrecorded.
      holder->setActive(false);
      relay = holder->addComponent<objSetActiveFalse>();
      relay->delayTime = delay;
      // Builds a listener that appends its name to calls. The name is captured by value because
      // the listener outlives this function.
      auto record = [this](std::string what) { return [this, what] { calls.push_back(what); }; };
      relay->EventAfterTime.add(nullptr, record("after"));
      relay->EnabledEvent.add(nullptr, record("enabled"));
      relay->DisabledEvent.add(nullptr, record("disabled"));
      relay->eventOnAnim.add(nullptr, record("on"));
      relay->evetOffAnim.add(nullptr, record("off"));
      relay->extraAnimationEvent01.add(nullptr, record("extra"));
      // A second listener on the same event shows that listeners run in the order they were added.
      relay->extraAnimationEvent01.add(nullptr, record("extra2"));
    });
  }
  eng::SceneObject *panel = nullptr, *holder = nullptr;
  objSetActiveFalse* relay = nullptr;
  std::vector<std::string> calls;
};

TEST_F(objSetActiveFalseTest, EnableFiresAtOnceAndTheDelayedEventOnceAfterDelayTime) {
  build(2);
  holder->setActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"enabled"}));
  runFor(1.9);
  EXPECT_EQ(calls.size(), 1u);
  runFor(0.2);
  EXPECT_EQ(calls, (std::vector<std::string>{"enabled", "after"}));
  runFor(5);
  EXPECT_EQ(calls.size(), 2u) << "once per enable";

  holder->setActive(false);
  EXPECT_EQ(calls.back(), "disabled");
  holder->setActive(true);
  // Only 1 of the 2 seconds passes before the disable. The following 3 s would reveal a timer that
  // kept running.
  runFor(1);
  holder->setActive(false);
  runFor(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"enabled", "after", "disabled", "enabled", "disabled"}))
      << "hidden before the delay: the delayed event is dropped";
}

TEST_F(objSetActiveFalseTest, AnimationRelaysFireTheirEventsInOrder) {
  // The holder stays inactive here, so the relay methods fire without an enable and the list
  // contains no "enabled".
  build(0);
  relay->eventOnAnimation();
  relay->eventOffAnimation();
  relay->extraAnimationEvent01Fun();
  EXPECT_EQ(calls, (std::vector<std::string>{"on", "off", "extra", "extra2"}));
}

TEST_F(objSetActiveFalseTest, HidesAndShowsTheNearestObjectCarryingAnImage) {
  build(0);
  holder->setActive(true);
  relay->setActiveFalseThisObject();
  EXPECT_FALSE(panel->activeSelf()) << "the parent carries the image";
  // Only the panel's own flag changes. The holder is hidden through its parent and reappears with
  // it.
  EXPECT_TRUE(holder->activeSelf());
  relay->setActiveTrueThisObject();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(holder->activeInHierarchy());
}

TEST_F(objSetActiveFalseTest, StartAndEndStepsSwapTheirObjectsAndSkipTheUnset) {
  build(0);
  eng::SceneObject* a = eng::SceneObject::create("A");
  eng::SceneObject* b = eng::SceneObject::create("B");
  b->setActive(false);
  relay->ObjToHideOnStart = a;
  relay->ObjToShowOnStart = b;
  relay->ThingToDoOnStart();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  // ObjtoHideOnEnd is still null, so the call must skip the hiding and only show a.
  relay->objToShowOnEnd = a;
  relay->ThingsToDoOnEnd();  // nothing to hide on end
  EXPECT_TRUE(a->activeSelf());
  relay->ObjtoHideOnEnd = a;  // shown, then hidden: hiding wins
  relay->ThingsToDoOnEnd();
  EXPECT_FALSE(a->activeSelf());
}

}  // namespace
}  // namespace gb
