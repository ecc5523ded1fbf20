/*
 * Checks an animation that alternates between forward and backward play, starting a new direction
 * every three seconds. build() adds a two-second clip under a given name, so one test can supply
 * the expected clip and the other a name that is not found.
 */
#include "game/menu/MainMenuAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Animation.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class MainMenuAnimationTest : public gbtest::RuntimeTest {
 protected:
  eng::Animation* build(const char* clipName) {
    eng::Animation* anim = nullptr;
    loadScene("MainMenu", [&] {
      eng::SceneObject* robot = eng::SceneObject::create("Robot");
      anim = robot->addComponent<eng::Animation>();
      // With automatic play off, whatever plays was started by the component under test.
      anim->playAutomatically = false;
      eng::AnimationClip clip;
      clip.name = clipName;
      clip.length = 2;
      anim->addClip(clip);
      robot->addComponent<MainMenuAnimation>();
    });
    return anim;
  }
};

TEST_F(MainMenuAnimationTest, PlaysForwardThenBackwardsEveryThreeSecondsForever) {
  eng::Animation* anim = build("RobotIntocar");
  eng::AnimationState* s = anim->state("RobotIntocar");
  for (int cycle = 0; cycle < 2; ++cycle) {
    runFor(1);
    EXPECT_TRUE(anim->isPlaying("RobotIntocar"));
    EXPECT_EQ(s->speed, 1);
    EXPECT_NEAR(s->time, 1, 0.05) << "forward from the start, cycle " << cycle;
    // The backward play starts at 3 s from the clip's end, so at 3.5 s the clip time is 2 - 0.5 =
    // 1.5.
    runFor(2.5);  // 3.5 s into the cycle: half a second backwards from the end
    EXPECT_TRUE(anim->isPlaying("RobotIntocar"));
    EXPECT_EQ(s->speed, -1);
    EXPECT_NEAR(s->time, 1.5, 0.05) << "backwards from the end, cycle " << cycle;
    // This completes 1 + 2.5 + 2.5 = 6 s, one forward and one backward turn, so the second cycle
    // is sampled at the same phases.
    runFor(2.5);
  }
}

TEST_F(MainMenuAnimationTest, WithoutTheClipItLogsAndPlaysNothing) {
  eng::Animation* anim = build("SomethingElse");
  runFor(4);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_TRUE(log.contains("no clip RobotIntocar"));
}

}  // namespace
}  // namespace gb
