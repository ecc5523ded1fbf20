/*
 * Checks that the collector component does nothing while its scene runs, and that leaving the
 * scene makes one call to unload assets and one to collect.
 */
#include "game/gameplay/GCCollector.h"

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class GCCollectorTest : public gbtest::RuntimeTest {};

TEST_F(GCCollectorTest, LeavingTheSceneReleasesAssetsThenCollects) {
  loadScene("GamePlay 3-New", [] { eng::SceneObject::create("GC")->addComponent<GCCollector>(); });
  step();
  EXPECT_EQ(rt().resources().unloadCalls(), 0);
  loadScene("MainMenu", [] {});
  step();
  EXPECT_EQ(rt().resources().unloadCalls(), 1);
  EXPECT_EQ(rt().resources().collectCalls(), 1);
}

}  // namespace
}  // namespace gb
