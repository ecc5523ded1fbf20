/*
 * Checks the timed popup component, which two seconds of game time after activation either
 * deactivates its object or destroys it, depending on its destroy flag.
 */
#include "game/gameplay/DisableMe.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class DisableMeTest : public gbtest::RuntimeTest {
 protected:
  void build(bool destroy) {
    loadScene("GamePlay 3-New", [&] {
      object = eng::SceneObject::create("Popup");
      object->addComponent<DisableMe>()->destroy = destroy;
    });
  }
  eng::Ref<eng::SceneObject> object;
};

TEST_F(DisableMeTest, DeactivatesTwoSecondsAfterEachActivation) {
  build(false);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // 1.9 s and then 2.1 s in total bracket the two-second wait.
    runFor(1.9);
    EXPECT_TRUE(object->activeSelf());
    runFor(0.2);
    EXPECT_FALSE(object->activeSelf());
    runFor(3);
    object->setActive(true);
  }
}

TEST_F(DisableMeTest, DestroysItsObjectAndWaitsInScaledTime) {
  build(true);
  // At this scale five real seconds add only 0.0005 s to the wait.
  eng::Time::setTimeScale(0.0001f);  // paused: the wait stands still
  runFor(5);
  EXPECT_TRUE(object != nullptr);
  eng::Time::setTimeScale(1);
  runFor(2.1);
  EXPECT_TRUE(object == nullptr);
}

}  // namespace
}  // namespace gb
