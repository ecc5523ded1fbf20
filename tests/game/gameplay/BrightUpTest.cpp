/*
 * Checks a fade that turns its image on and black when enabled, then lowers the alpha a little
 * each frame. At the end it removes its object or merely hides the image, depending on
 * isDestroyed.
 */
#include "game/gameplay/BrightUp.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class BrightUpTest : public gbtest::RuntimeTest {
 protected:
  void build(bool isDestroyed) {
    loadScene("GamePlay 3-New", [&] {
      object = eng::SceneObject::create("Fade");
      image = object->addComponent<eng::UiImage>();
      // Starts hidden, so that finding it enabled later shows the fade turned it on.
      image->setEnabled(false);
      fade = object->addComponent<BrightUp>();
      fade->isDestroyed = isDestroyed;
    });
  }
  // A Ref, so a test can see the object vanish; image and fade are plain pointers and must not be
  // used after that.
  eng::Ref<eng::SceneObject> object;
  eng::UiImage* image = nullptr;
  BrightUp* fade = nullptr;
};

// The fade counts frames: 102 of them whatever the frame rate, about 3.4 s at 30 and 1.7 s at 60.
TEST_F(BrightUpTest, FadesFromBlackOverAHundredAndTwoFramesThenRemovesItself) {
  for (const double fps : {30.0, 60.0}) {
    SCOPED_TRACE(fps);
    build(true);
    EXPECT_TRUE(image->enabled());
    step(1, 1 / fps);
    EXPECT_EQ(image->color, (eng::Color{0, 0, 0, 1}));
    // The first frame shows alpha 1. Each of these 101 frames takes off 2.5/255, together
    // 252.5/255, which leaves 2.5/255; the next frame ends the fade.
    step(101, 1 / fps);
    EXPECT_NEAR(image->color.a, 2.5f / 255, 1e-4f);
    EXPECT_TRUE(object != nullptr);
    step(1, 1 / fps);
    EXPECT_TRUE(object == nullptr);
  }
}

TEST_F(BrightUpTest, KeptObjectHidesTheImageAndFadesAgainWhenReenabled) {
  build(false);
  step(103);
  EXPECT_TRUE(object != nullptr);
  EXPECT_FALSE(image->enabled());
  fade->setEnabled(false);
  fade->setEnabled(true);
  EXPECT_TRUE(image->enabled());
  step();
  // Exactly 1 again: enabling starts the fade over and does not continue the finished one.
  EXPECT_EQ(image->color.a, 1);
}

}  // namespace
}  // namespace gb
