/*
 * Checks a trigger zone that waits one second after an object tagged lady enters and then
 * cross-fades its animation to falling, while other tags are left alone. The tests move a body to
 * the origin, where the zone lies, and look at its clips on both sides of the delay.
 */
#include "game/gameplay/CutSceneCollision.h"

#include <gtest/gtest.h>

#include "engine/render/Animation.h"
#include "game/gameplay/GameplayTestSupport.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class CutSceneCollisionTest : public gbtest::RuntimeTest {
 protected:
  // A character with "idle" playing and a "falling" clip, tagged tag, outside the zone.
  eng::Animation* character(const char* tag) {
    eng::SceneObject* o = gbtest::taggedBody("Lady", tag);
    auto* animation = o->addComponent<eng::Animation>();
    animation->addClip({.name = "idle", .length = 1, .wrapMode = eng::WrapMode::Loop});
    animation->addClip({.name = "falling", .length = 1, .wrapMode = eng::WrapMode::ClampForever});
    // Idle runs from the start, so the tests can see whether it fades out or keeps going.
    animation->clip = "idle";
    return animation;
  }
  void build() {
    loadScene("GamePlay 3-New", [&] {
      gbtest::triggerZone("CutScene")->addComponent<CutSceneCollision>();
      lady = character("lady");
      other = character("Player");
    });
    // One frame passes with both bodies outside, so the later move counts as an entry.
    step();
  }
  eng::Animation *lady = nullptr, *other = nullptr;
};

TEST_F(CutSceneCollisionTest, ALadyEnteringFallsOneSecondLater) {
  build();
  lady->transform().localPosition = {};
  step();
  EXPECT_FALSE(lady->isPlaying("falling"));
  runFor(0.9);
  EXPECT_FALSE(lady->isPlaying("falling"));
  // 0.9 s and 0.2 s make 1.1 s since the entry, just past the delay.
  runFor(0.2);
  EXPECT_TRUE(lady->isPlaying("falling"));
  runFor(1);
  EXPECT_FALSE(lady->isPlaying("idle")) << "cross-faded out";
}

TEST_F(CutSceneCollisionTest, OtherTagsDoNotFall) {
  build();
  other->transform().localPosition = {};
  // Three times the delay, so a fall that was merely late would still be noticed.
  runFor(3);
  EXPECT_FALSE(other->isPlaying("falling"));
  EXPECT_TRUE(other->isPlaying("idle"));
}

}  // namespace
}  // namespace gb
