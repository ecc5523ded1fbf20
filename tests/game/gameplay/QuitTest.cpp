/*
 * Checks that the Escape key, which stands for the back key, requests quitting within one frame.
 */
#include "game/gameplay/Quit.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class QuitTest : public gbtest::RuntimeTest {};

TEST_F(QuitTest, TheBackKeyQuitsAtOnce) {
  loadScene("GamePlay 3-New", [] { eng::SceneObject::create("Quit")->addComponent<Quit>(); });
  auto& input = rt().system<eng::InputSystem>();
  // Another key goes first, to show that not just any key press quits.
  input.pressKey(eng::Key::Space);
  step(3);
  EXPECT_FALSE(rt().quitRequested());
  input.pressKey(eng::Key::Escape);
  step();
  EXPECT_TRUE(rt().quitRequested());
}

}  // namespace
}  // namespace gb
