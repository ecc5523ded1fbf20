/*
 * Checks the fight tutorial's trigger zone: entering it enables two button animators for two
 * seconds and then stores that the tutorial is done. The stored mark is also read back at scene
 * start, where it hides this zone and the transform tutorial's.
 */
#include "game/gameplay/Fight_Tutorial.h"

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/render/Animator.h"
#include "game/gameplay/GameplayTestSupport.h"
#include "game/gameplay/Tutorial_Show_Enabler.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class Fight_TutorialTest : public gbtest::RuntimeTest {
 protected:
  void build() {
    loadScene("GamePlay 3-New", [&] {
      kick = eng::SceneObject::create("kick")->addComponent<eng::Animator>();
      puch = eng::SceneObject::create("puch")->addComponent<eng::Animator>();
      // Both animators begin disabled, so finding them enabled later proves that the zone did it.
      kick->setEnabled(false);
      puch->setEnabled(false);
      zone = gbtest::triggerZone("FightTutorial");
      auto* tutorial = zone->addComponent<Fight_Tutorial>();
      tutorial->kick = &kick->gameObject();
      tutorial->puch = &puch->gameObject();
      player = eng::SceneObject::create("Player");
      player->tag = "Player";
      player->transform().localPosition = {50, 0, 0};
      gbtest::taggedBody("Arm", "Untagged", player);  // the collider sits on an untagged child
    });
    step();
  }
  // Moves the player out before moving it in, so each call produces a new entry even when the
  // player already stands in the zone.
  void enter() {
    player->transform().localPosition = {50, 0, 0};
    step(2);
    player->transform().localPosition = {};
    step(2);
  }
  eng::Animator *kick = nullptr, *puch = nullptr;
  eng::SceneObject *zone = nullptr, *player = nullptr;
};

TEST_F(Fight_TutorialTest, AChildOfThePlayerAnimatesTheButtonsForTwoSecondsAndMarksTheTutorialDone) {
  build();
  enter();
  EXPECT_TRUE(kick->enabled());
  EXPECT_TRUE(puch->enabled());
  // The mark must not be stored yet; it comes only when the sequence ends.
  EXPECT_EQ(eng::Prefs::getInt("Tutorial_Done", 0), 0);
  runFor(1.8);
  EXPECT_TRUE(kick->enabled());
  runFor(0.3);
  EXPECT_FALSE(kick->enabled());
  EXPECT_FALSE(puch->enabled());
  EXPECT_EQ(eng::Prefs::getInt("Tutorial_Done", 0), 1);
  EXPECT_TRUE(zone->activeSelf()) << "the zone stays for the rest of the level";

  enter();
  EXPECT_TRUE(kick->enabled()) << "entering again repeats the sequence";
}

TEST_F(Fight_TutorialTest, OtherRootTagsDoNothing) {
  build();
  // Shares its first letters with the accepted tag, so a comparison by prefix would fail here.
  player->tag = "PlayerT";
  enter();
  runFor(0.5);
  EXPECT_FALSE(kick->enabled());
  EXPECT_EQ(eng::Prefs::getInt("Tutorial_Done", 0), 0);
}

TEST_F(Fight_TutorialTest, BothZonesAreInactiveFromTheFirstFrameOnceTheTutorialIsDone) {
  // Stored before the scene loads, so both components find the mark when they start.
  eng::Prefs::setInt("Tutorial_Done", 1);
  eng::SceneObject *fight = nullptr, *transform = nullptr;
  loadScene("GamePlay 3-New", [&] {
    fight = gbtest::triggerZone("FightTutorial");
    fight->addComponent<Fight_Tutorial>();
    transform = gbtest::triggerZone("TransformTutorial");
    transform->addComponent<Tutorial_Show_Enabler>();
  });
  step();
  EXPECT_FALSE(fight->activeSelf());
  EXPECT_FALSE(transform->activeSelf());
}

}  // namespace
}  // namespace gb
