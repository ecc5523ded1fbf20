/*
 * Drives a car into a trigger zone and checks what the contact does to the car's body and to a
 * button's animator. build() lays out the scene with the car 50 units away, runs a frame, moves
 * the car to the origin and runs three more, so both tests begin after the contact. They differ in
 * the tag on the car's root.
 */
#include "game/gameplay/Tutorial_Show_Enabler.h"

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Animator.h"
#include "game/gameplay/GameplayTestSupport.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class Tutorial_Show_EnablerTest : public gbtest::RuntimeTest {
 protected:
  void build(const char* rootTag) {
    loadScene("GamePlay 3-New", [&] {
      button = eng::SceneObject::create("transformButton")->addComponent<eng::Animator>();
      button->setEnabled(false);
      car = eng::SceneObject::create("car");
      car->tag = rootTag;
      car->transform().localPosition = {50, 0, 0};
      body = car->addComponent<eng::Rigidbody>();
      // The child carries "Untagged" while the tag under test sits on its parent, so a match
      // cannot come from the child's own tag.
      gbtest::taggedBody("Wheel", "Untagged", car);
      auto* zone = gbtest::triggerZone("TransformTutorial")->addComponent<Tutorial_Show_Enabler>();
      zone->transformButton = &button->gameObject();
      zone->car = car;
    });
    step();
    // Arriving after a frame has run makes this an entry, not an overlap that was there from the
    // start.
    car->transform().localPosition = {};
    step(3);
  }
  eng::Animator* button = nullptr;
  eng::SceneObject* car = nullptr;
  eng::Rigidbody* body = nullptr;
};

TEST_F(Tutorial_Show_EnablerTest, ThePlayerCarIsHeldAndTheTransformButtonAnimates) {
  build("PlayerCar");
  EXPECT_TRUE(body->isKinematic);
  EXPECT_TRUE(button->enabled());
  car->transform().localPosition = {50, 0, 0};
  runFor(3);
  EXPECT_TRUE(body->isKinematic) << "nothing is undone";
  EXPECT_TRUE(button->enabled());
  EXPECT_EQ(eng::Prefs::getInt("Tutorial_Done", 0), 0) << "only the fight tutorial writes the key";
}

TEST_F(Tutorial_Show_EnablerTest, TheRobotTagDoesNotCount) {
  build("Player");
  EXPECT_FALSE(body->isKinematic);
  EXPECT_FALSE(button->enabled());
}

}  // namespace
}  // namespace gb
