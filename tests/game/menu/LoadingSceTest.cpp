/*
 * Checks which scene a loading screen goes to and when. The destination depends on a static flag,
 * on the stored level and on the menu name held by the component, so the tests set these first,
 * load the splash scene and then look at the active scene around the three-second mark. A
 * parameterised fixture covers the choice of scene, and a plain one covers the menu name and the
 * flag's starting value.
 */
#include "game/menu/LoadingSce.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/state/PlayerPrefsKeys.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

struct DestinationCase {
  const char* name;
  bool menuOrGamePlay;
  int storedLevel;  // 0: "Selected_level" never written
  const char* expect;
};

class LoadingSceTest : public gbtest::RuntimeTest, public ::testing::WithParamInterface<DestinationCase> {
 protected:
  void install(eng::Runtime& runtime) override {
    // The destinations are empty scenes, registered so that a load by name can succeed and show up
    // as the active scene.
    for (const char* name : {"MainMenu", "GamePlay 3-New", "GamePlay 3- ShoppingMall"})
      runtime.world().registerScene(name, [] {});
    runtime.world().registerScene("Splash",
                                  [] { eng::SceneObject::create("LoadingSce")->addComponent<LoadingSce>(); });
  }
};

TEST_P(LoadingSceTest, LoadsItsDestinationAfterTheLoadingTime) {
  const DestinationCase& c = GetParam();
  LoadingSce::menuOrGamePlay = c.menuOrGamePlay;
  // A stored level of 0 skips the write, which tests the missing key and not a stored zero.
  if (c.storedLevel) eng::Prefs::setInt(keys::kSelected_level, c.storedLevel);
  rt().world().loadNow("Splash");
  // 2.9 s and 3.1 s lie on either side of the loading time.
  runFor(2.9);
  EXPECT_EQ(eng::Scenes::activeName(), "Splash");
  runFor(0.2);
  EXPECT_EQ(eng::Scenes::activeName(), c.expect);
}

// The first row stores level 5 and still expects the menu, which shows that the level has no say
// while the flag is true. The lambda names the tests after their rows, so the names must be unique
// and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LoadingSce, LoadingSceTest,
    ::testing::Values(DestinationCase{"ToTheMenuByDefault", true, 5, "MainMenu"},
                      DestinationCase{"ToGameplayForLevel1", false, 1, "GamePlay 3-New"},
                      DestinationCase{"ToGameplayWithNoStoredLevel", false, 0, "GamePlay 3-New"},
                      DestinationCase{"ToTheShoppingMallForLevel5", false, 5, "GamePlay 3- ShoppingMall"}),
    [](const auto& info) { return std::string(info.param.name); });

class LoadingSceFlagTest : public gbtest::RuntimeTest {};

TEST_F(LoadingSceFlagTest, TheMenuItGoesBackToIsTheOneItIsGiven) {
  rt().world().registerScene("AlternateMenu", [] {});
  rt().world().registerScene("AlternateSplash", [] {
    eng::SceneObject::create("LoadingSce")->addComponent<LoadingSce>()->menuScene = "AlternateMenu";
  });
  LoadingSce::menuOrGamePlay = true;
  rt().world().loadNow("AlternateSplash");
  runFor(3.1);
  EXPECT_EQ(eng::Scenes::activeName(), "AlternateMenu");
}

TEST_F(LoadingSceFlagTest, TheDestinationFlagStartsTrueInEveryRun) {
  EXPECT_TRUE(LoadingSce::menuOrGamePlay);
  LoadingSce::menuOrGamePlay = false;
  // A static would otherwise keep the false just written, so this shows that a new run sets it
  // back.
  restart();
  EXPECT_TRUE(LoadingSce::menuOrGamePlay);
}

}  // namespace
}  // namespace gb
