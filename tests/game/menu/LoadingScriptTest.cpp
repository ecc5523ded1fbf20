/*
 * Checks that an image's alpha stays put until the fade is started, then falls by 0.1 per second
 * and stops at zero.
 */
#include "game/menu/LoadingScript.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class LoadingScriptTest : public gbtest::RuntimeTest {};

TEST_F(LoadingScriptTest, FadesTheImageOnlyOnceStartedAtATenthPerSecondDownToZero) {
  LoadingScript* fade = nullptr;
  eng::UiImage* image = nullptr;
  loadScene("Loading", [&] {
    eng::SceneObject* o = eng::SceneObject::create("Loading");
    image = o->addComponent<eng::UiImage>();
    image->color = {0.2f, 0.4f, 0.6f, 1};
    fade = o->addComponent<LoadingScript>();
    fade->Loading = image;
  });
  runFor(1);
  EXPECT_FLOAT_EQ(image->color.a, 1) << "nothing fades before LoadingTranspaernt()";
  fade->LoadingTranspaernt();
  // Five seconds at 0.1 per second take alpha from 1 to 0.5, while red and blue must keep their
  // values.
  runFor(5);
  EXPECT_NEAR(image->color.a, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(image->color.r, 0.2f);
  EXPECT_FLOAT_EQ(image->color.b, 0.6f);
  // Eleven seconds of fading would bring alpha to -0.1 without a lower bound.
  runFor(6);
  EXPECT_FLOAT_EQ(image->color.a, 0) << "transparent after 10 s, never below";
}

}  // namespace
}  // namespace gb
