/*
 * Steps one scene with two cameras and checks that the frame lists the enabled ones by rising
 * depth, each with its own viewport rectangle, and drops one once it is disabled.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Camera;
using eng::Rect;

class CameraTest : public gbtest::RuntimeTest {};

TEST_F(CameraTest, FrameCarriesEachViewportRectAndDrawsACornerViewAfterTheMainOne) {
  Camera* minimap = nullptr;
  Camera* main = nullptr;
  loadScene("Views", [&] {
    // The corner view wakes first; its depth still puts it after the main view.
    minimap = eng::SceneObject::create("Minimap")->addComponent<Camera>();
    minimap->viewportRect = {0.7f, 0.05f, 0.25f, 0.3f};
    // The main camera keeps its default depth, which has to be below 1 for the order expected
    // further down.
    minimap->depth = 1;
    auto* o = eng::SceneObject::create("Main Camera");
    o->tag = Camera::kMainTag;
    main = o->addComponent<Camera>();
  });
  step();
  const auto& cameras = rt().system<eng::RenderSystem>().lastFrame().cameras;
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(cameras[0].camera, main);
  EXPECT_EQ(cameras[0].viewport, (Rect{0, 0, 1, 1})) << "the whole screen by default";
  EXPECT_EQ(cameras[1].camera, minimap);
  EXPECT_EQ(cameras[1].viewport, (Rect{0.7f, 0.05f, 0.25f, 0.3f}));

  minimap->setEnabled(false);
  step();
  // The frame is asked for again here, not read through the reference taken before this step.
  EXPECT_EQ(rt().system<eng::RenderSystem>().lastFrame().cameras.size(), 1u);
}

}  // namespace
