/*
 * Checks that the logo scene stays active for kLogoSeconds and then gives way to the main menu,
 * sampling 0.1 s before and 0.1 s after that moment.
 */
#include "game/menu/SplashLogoScenee.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class SplashLogoSceneeTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override {
    // The load at the end needs a registered scene; an empty one will do.
    runtime.world().registerScene("MainMenu", [] {});
  }
};

TEST_F(SplashLogoSceneeTest, TheLogoStaysSevenSecondsThenTheMainMenuLoads) {
  loadScene("Logo", [] { eng::SceneObject::create("Logo")->addComponent<SplashLogoScenee>(); });
  runFor(SplashLogoScenee::kLogoSeconds - 0.1);
  EXPECT_EQ(eng::Scenes::activeName(), "Logo");
  runFor(0.2);
  EXPECT_EQ(eng::Scenes::activeName(), "MainMenu");
}

}  // namespace
}  // namespace gb
