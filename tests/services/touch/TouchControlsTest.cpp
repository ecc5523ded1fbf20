/*
 * Plays the demo arena through simulated input and checks what reaches the player, the camera and
 * the cursor. A fake pointer feeds the look pad, the UI driver clicks buttons by name, and key
 * presses go straight to the input system. Pointer, key and time scale changes take effect in the
 * next step, whereas a click through the UI driver has acted by the time it returns.
 */
#include "services/touch/TouchControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiDriver.h"
#include "services/controller/HitTarget.h"
#include "services/controller/PlayerWeapon.h"
#include "services/controller/ThirdPersonCamera.h"
#include "services/controller/ThirdPersonPlayer.h"
#include "services/touch/Cursor.h"
#include "services/touch/DesktopControls.h"
#include "services/touch/PlayerArena.h"
#include "support/RuntimeFixture.h"

namespace services::touch {
namespace {

using controller::PlayerMode;

// A finger on the screen: where it is and whether it touches, as the devices would report.
class Finger final : public eng::InputBackend {
 public:
  // Position and contact stay as set until the test changes them, so a step without a change is a
  // resting finger.
  eng::Vec2 at;
  bool down = false;
  void poll(eng::InputFrame& frame) override {
    frame.pointer = at;
    frame.pointerDown = down;
  }
};

class TouchControlsTest : public gbtest::RuntimeTest {
 protected:
  // The input system takes ownership of the finger, so a plain pointer is kept first for the tests
  // to move it. The half second at the end lets the player settle on the ground.
  void SetUp() override {
    RuntimeTest::SetUp();
    auto finger = std::make_unique<Finger>();
    this->finger = finger.get();
    rt().system<eng::InputSystem>().setBackend(std::move(finger));
    loadScene("Demo", [&] { arena = gbtest::buildPlayerArena(); });
    runFor(0.5);
  }
  float axis(const char* name) { return eng::Input::getAxis(name); }

  Finger* finger = nullptr;
  gbtest::PlayerArena arena;
};

TEST_F(TouchControlsTest, ADragOnTheRightHalfDrivesTheLookAxesAndTurnsTheCamera) {
  EXPECT_TRUE(arena.player->grounded()) << "the demo's player stands on its ground";
  const float orbit = arena.camera->orbitAngle();
  // The first frame only puts the finger down; the look axes come from the movement in the next
  // one. Screen y grows downwards, so going from 400 to 390 counts as +10 px, or 1.0.
  finger->at = {1000, 400};
  finger->down = true;
  step();
  finger->at = {1020, 390};
  step();
  EXPECT_FLOAT_EQ(axis("Mouse X"), 2.0f) << "20 px right at 0.1 per pixel";
  EXPECT_FLOAT_EQ(axis("Mouse Y"), 1.0f) << "10 px up";
  EXPECT_GT(arena.camera->orbitAngle(), orbit);
  step();
  EXPECT_EQ(axis("Mouse X"), 0) << "a finger that rests moves nothing";
  finger->down = false;
  step();

  // This drag of 40 by 20 px would give 4 and 2 on the pad; on the left half it must give nothing.
  finger->at = {300, 400};  // the left half
  finger->down = true;
  step();
  finger->at = {340, 380};
  step();
  EXPECT_EQ(axis("Mouse X"), 0);
  EXPECT_EQ(axis("Mouse Y"), 0);

  ASSERT_TRUE(eng::ui::drag("//TouchLookPad", -30));  // a headless drag counts for the next frame
  step();
  EXPECT_FLOAT_EQ(axis("Mouse X"), -3.0f);
}

TEST_F(TouchControlsTest, ButtonsCallThePlayersOperations) {
  auto* target = arena.target->getComponent<controller::HitTarget>();
  ASSERT_TRUE(eng::ui::click("//kick"));
  EXPECT_EQ(target->hits, 1);
  EXPECT_EQ(target->lastKind, controller::HitKind::Kick);
  runFor(0.6);
  // The path has to match the button's name in the scene, spelled this way.
  ASSERT_TRUE(eng::ui::click("//puch"));
  EXPECT_EQ(target->lastKind, controller::HitKind::Punch);
  ASSERT_TRUE(eng::ui::click("//fire"));
  EXPECT_EQ(arena.player->weapon->shotsFired(), 1);
  EXPECT_EQ(target->lastKind, controller::HitKind::Bullet);

  int rockets = 0;
  // Only the click itself is checked here, through a listener of the test's own.
  arena.controls.rocketLauncher->onClick.addListener([&] { ++rockets; });
  ASSERT_TRUE(eng::ui::click("//rocketLauncher_Clicked"));
  EXPECT_EQ(rockets, 1);

  // The change starts at once but takes time: the mode is read after a second.
  ASSERT_TRUE(eng::ui::click("//transformButton"));
  EXPECT_TRUE(arena.player->transforming());
  runFor(1);
  EXPECT_EQ(arena.player->mode(), PlayerMode::Car);
}

TEST_F(TouchControlsTest, KeysPressTheButtonsAndTheCursorIsLockedOnlyWhilePlaying) {
  auto& input = rt().system<eng::InputSystem>();
  EXPECT_TRUE(input.cursorLocked());
  EXPECT_FALSE(input.cursorVisible());

  input.pressKey(eng::Key::E);
  step();
  EXPECT_EQ(arena.target->getComponent<controller::HitTarget>()->hits, 1);
  input.pressKey(eng::Key::Space);
  step();
  EXPECT_TRUE(arena.player->transforming());

  // Pausing leaves a tiny time scale instead of zero, so the cursor logic must treat 0.0001 as not
  // playing.
  eng::Time::setTimeScale(0.0001f);  // the game's pause
  step();
  EXPECT_FALSE(input.cursorLocked());
  EXPECT_TRUE(input.cursorVisible());
  eng::Time::setTimeScale(1);
  step();
  EXPECT_TRUE(input.cursorLocked());

  input.pressKey(eng::Key::Tab);
  step();
  EXPECT_FALSE(input.cursorLocked()) << "Tab frees the cursor";
  // A pause and resume while the cursor is free by choice: resuming may only restore a lock that
  // Tab had not released.
  eng::Time::setTimeScale(0.0001f);
  step();
  eng::Time::setTimeScale(1);
  step();
  EXPECT_FALSE(input.cursorLocked()) << "and resuming play keeps it free";
  input.pressKey(eng::Key::Tab);
  step();
  EXPECT_TRUE(input.cursorLocked());
  input.pressKey(eng::Key::Escape);
  step();
  EXPECT_FALSE(input.cursorLocked());

  arena.controls.desktop->setEnabled(true);
  // Escape has just freed the cursor, so it is locked again to give the disabling something to
  // release.
  lockCursorForPlay();
  arena.controls.desktop->setEnabled(false);
  EXPECT_FALSE(input.cursorLocked()) << "leaving play frees the cursor";
}

}  // namespace
}  // namespace services::touch
