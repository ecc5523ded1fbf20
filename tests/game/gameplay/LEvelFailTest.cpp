/*
 * Checks which tags make contact with the hazard open the failed dialog, and when. A body carrying
 * the tag under test is moved onto the hazard and away again, and the panel wired to the HUD is
 * watched for becoming active.
 */
#include "game/gameplay/LEvelFail.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GamePlayHud.h"
#include "game/gameplay/GameplayTestSupport.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class LEvelFailTest : public gbtest::RuntimeTest {
 protected:
  void build(const char* tag) {
    loadScene("GamePlay 3-New", [&] {
      failPanel = eng::SceneObject::create("LevelFail");
      failPanel->setActive(false);
      auto* hud = eng::SceneObject::create("GamePlayHud")->addComponent<GamePlayHud>();
      hud->LevelFail = failPanel;
      auto* hazard = eng::SceneObject::create("Hazard");
      hazard->addComponent<eng::BoxCollider>()->size = {2, 2, 2};
      hazard->addComponent<LEvelFail>()->GP = hud;
      player = gbtest::taggedBody("Hero", tag);
      player->addComponent<eng::Rigidbody>()->useGravity = false;
    });
    step();
  }
  // The player touches the hazard and steps back out.
  void bump() {
    // The hazard sits at the origin, so this overlaps it. The frames after each move let physics
    // notice the contact and then the exit.
    player->transform().setPosition({});
    step(3);
    player->transform().setPosition({50, 0, 0});
    step(3);
  }
  eng::SceneObject *failPanel = nullptr, *player = nullptr;
};

TEST_F(LEvelFailTest, EveryPlayerTagOpensTheFailedDialogTwoSecondsAfterContact) {
  for (const char* tag : {"Player", "PlayerT", "PlayerC"}) {
    SCOPED_TRACE(tag);
    build(tag);
    bump();
    // The bump itself takes six frames, 0.1 s, most of it after contact. This reaches about 1.9 s,
    // and the next 0.2 s crosses the two-second mark.
    runFor(1.8);
    EXPECT_FALSE(failPanel->activeSelf());
    runFor(0.2);
    EXPECT_TRUE(failPanel->activeSelf());
  }
}

TEST_F(LEvelFailTest, OtherTagsDoNotFail) {
  // PlayerCar begins with an accepted tag, so matching by prefix would fail here.
  for (const char* tag : {"PlayerCar", "Untagged", "lady"}) {
    SCOPED_TRACE(tag);
    build(tag);
    bump();
    runFor(3);
    EXPECT_FALSE(failPanel->activeSelf());
  }
}

TEST_F(LEvelFailTest, EachContactStartsItsOwnFailSequence) {
  build("Player");
  bump();
  runFor(1);
  bump();  // a second contact within the 2 seconds
  runFor(1);
  ASSERT_TRUE(failPanel->activeSelf());
  // Closed by hand so that only another sequence can reopen it. The second contact came about 1.1
  // s after the first, so its two seconds end within the next run.
  failPanel->setActive(false);
  runFor(1.1);
  EXPECT_TRUE(failPanel->activeSelf()) << "the second sequence opens the dialog again";
}

}  // namespace
}  // namespace gb
