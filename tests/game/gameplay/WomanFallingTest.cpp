/*
 * Checks that a falling clip starts ten seconds of scaled time after the scene starts, and that an
 * object without an Animation yields a log message instead.
 */
#include "game/gameplay/WomanFalling.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animation.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class WomanFallingTest : public gbtest::RuntimeTest {};

TEST_F(WomanFallingTest, FallsTenSecondsOfScaledTimeAfterTheLevelStarts) {
  eng::Animation* animation = nullptr;
  loadScene("GamePlay 3-New", [&] {
    auto* woman = eng::SceneObject::create("Woman");
    animation = woman->addComponent<eng::Animation>();
    animation->addClip({.name = "idle", .length = 1, .wrapMode = eng::WrapMode::Loop});
    animation->addClip({.name = "falling", .length = 1, .wrapMode = eng::WrapMode::ClampForever});
    animation->clip = "idle";
    woman->addComponent<WomanFalling>();
  });
  runFor(9.9);
  EXPECT_FALSE(animation->isPlaying("falling"));

  // Five real seconds at this scale add 0.0005 s to the 9.9 s already waited. The 0.2 s at full
  // speed then carry the total to 10.1 s, past the limit; a wait in real time would have ended
  // during the pause.
  eng::Time::setTimeScale(0.0001f);  // paused: the wait nearly stands still
  runFor(5);
  EXPECT_FALSE(animation->isPlaying("falling"));
  eng::Time::setTimeScale(1);
  runFor(0.2);
  EXPECT_TRUE(animation->isPlaying("falling"));
}

TEST_F(WomanFallingTest, WithoutAnAnimationLogsAndCarriesOn) {
  loadScene("GamePlay 3-New", [&] { eng::SceneObject::create("Woman")->addComponent<WomanFalling>(); });
  // The run must pass the ten-second mark, since that is when the animation would be needed.
  runFor(10.5);
  EXPECT_TRUE(log.contains("has no Animation"));
}

}  // namespace
}  // namespace gb
