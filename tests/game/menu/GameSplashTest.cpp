/*
 * Checks that the splash asks for its video in the first frame and moves on to the menu after a
 * very short wait.
 */
#include "game/menu/GameSplash.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class GameSplashTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override {
    // An empty scene is enough, because the test looks at the active scene's name and not at its
    // contents.
    runtime.world().registerScene("Main_Menu", [] {});
  }
};

TEST_F(GameSplashTest, AsksForTheVideoThenLoadsTheMenuAfterAHundredthOfASecond) {
  loadScene("VideoSplash", [] {
    eng::SceneObject::create("GameSplash")->addComponent<GameSplash>()->videoName = "intro.mp4";
  });
  step();  // first frame: the video request and the start of the wait
  EXPECT_TRUE(log.contains("intro.mp4"));
  EXPECT_EQ(eng::Scenes::activeName(), "VideoSplash");
  // Two frames at 60 per second last about 0.033 s, more than the 0.01 s wait.
  step(2);
  EXPECT_EQ(eng::Scenes::activeName(), "Main_Menu");
}

}  // namespace
}  // namespace gb
