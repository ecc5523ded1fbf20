/*
 * Checks which prefabs the loader builds for the episode and level held in the preferences, and in
 * what order. Each registered prefab notes its name in a shared list as it is built, and the tests
 * compare that list with the expected sequence. Preferences must be written before the scene
 * loads, since the loader builds its pieces during the load. A second fixture runs the loader with
 * the ad manager and checks what its first frame does to the banners.
 */
#include "game/gameplay/LevelLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdControllerTestSupport.h"
#include "game/state/PlayerPrefsKeys.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

namespace k = gb::keys;

// Every resource the menus can name, as a small prefab that records its build.
class LevelLoaderTest : public gbtest::RuntimeTest {
 protected:
  // Registers fifteen levels, five for each of three episodes, all at the same distinctive
  // position so that a lost pose shows. The registry pointer is kept for counting unload calls
  // later.
  void install(eng::Runtime& runtime) override {
    registry = &runtime.resources();
    add("Assets/All_Environment", {0, -1, 0});
    add("Assets/ShopData");
    for (int mode = 1; mode <= 3; ++mode)
      for (int n = 1; n <= 5; ++n)
        add("Mode" + std::to_string(mode) + "/Level0" + std::to_string(n), {1, 2, 3});
  }

  // The prefab's build function writes to the fixture's list, so an entry means the prefab was
  // really instantiated and not merely looked up.
  void add(const std::string& name, eng::Vec3 at = {}) {
    registry->registerPrefab(
        name, [this, name](eng::SceneObject&) { built.push_back(name); }, at);
  }

  // Loads the gameplay scene holding the loader with the stored episode and level.
  void loadWith(int mode, int level) {
    eng::Prefs::setInt(k::kMode, mode);
    eng::Prefs::setInt(k::kSelectedLevel, level);
    // Several loads can happen in one test, so the list starts afresh and holds only this load's
    // pieces.
    built.clear();
    loadScene("GamePlay 3-New", [] { eng::SceneObject::create("LevelLoader")->addComponent<LevelLoader>(); });
  }

  eng::ResourceRegistry* registry = nullptr;
  std::vector<std::string> built;
};

TEST_F(LevelLoaderTest, BuildsTheEnvironmentThenTheStoredLevelThenTheShopOfLaterEpisodeTwoLevels) {
  using V = std::vector<std::string>;
  // Stored levels count from zero, so level 4 names Level05. The shop joins episode 2 from level 2
  // onwards, and episodes 0 and 4, which lie outside 1 to 3, get the environment alone.
  struct Row {
    int mode, level;
    V expected;
  };
  const Row rows[] = {
      {1, 0, {"Assets/All_Environment", "Mode1/Level01"}},
      {1, 4, {"Assets/All_Environment", "Mode1/Level05"}},
      {2, 1, {"Assets/All_Environment", "Mode2/Level02"}},
      {2, 2, {"Assets/All_Environment", "Mode2/Level03", "Assets/ShopData"}},
      {2, 4, {"Assets/All_Environment", "Mode2/Level05", "Assets/ShopData"}},
      {3, 2, {"Assets/All_Environment", "Mode3/Level03"}},
      {3, 4, {"Assets/All_Environment", "Mode3/Level05"}},
      {0, 0, {"Assets/All_Environment"}},
      {4, 2, {"Assets/All_Environment"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("mode " + std::to_string(row.mode) + " level " + std::to_string(row.level));
    // The counter runs on across loads, so only the difference shows that this load released
    // unused resources exactly once.
    const int releases = registry->unloadCalls();
    loadWith(row.mode, row.level);
    EXPECT_EQ(built, row.expected);
    EXPECT_EQ(registry->unloadCalls(), releases + 1);
  }
}

TEST_F(LevelLoaderTest, PiecesAreRootsOfTheGameplaySceneAtTheirTemplatesPose) {
  loadWith(1, 0);
  // Built objects are found by the last part of the resource name, without the folder.
  eng::SceneObject* level = eng::Scenes::find("Level01");
  eng::SceneObject* world = eng::Scenes::find("All_Environment");
  ASSERT_NE(level, nullptr);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(level->transform().parent(), nullptr);
  EXPECT_EQ(level->transform().position(), (eng::Vec3{1, 2, 3}));
  EXPECT_EQ(world->transform().position(), (eng::Vec3{0, -1, 0}));
  EXPECT_EQ(eng::Scenes::activeName(), "GamePlay 3-New");
}

TEST_F(LevelLoaderTest, TheLevelNumberIsAppendedAfterThePrefixsZero) {
  EXPECT_EQ(LevelLoader::levelResourceName(1, 0), "Mode1/Level01");
  EXPECT_EQ(LevelLoader::levelResourceName(3, 4), "Mode3/Level05");
  // The zero is fixed text and not padding: level 9 becomes 10 after the prefix and gives 010.
  EXPECT_EQ(LevelLoader::levelResourceName(2, 9), "Mode2/Level010");
}

TEST_F(LevelLoaderTest, AMissingResourceIsLoggedAndTheRestIsStillBuilt) {
  // Level 7 is also past the shop's threshold in episode 2, so the shop must follow even though
  // the level before it could not be built.
  loadWith(2, 7);  // no "Mode2/Level08" is carried
  EXPECT_EQ(built, (std::vector<std::string>{"Assets/All_Environment", "Assets/ShopData"}));
  EXPECT_TRUE(log.contains("LevelLoader: missing resource Mode2/Level08"));
  step();
  EXPECT_EQ(eng::Scenes::activeName(), "GamePlay 3-New");
}

// The banner set-up at the first frame, against the real ad manager and the simulated ads SDK.
class LevelLoaderAdsThreads : public gbtest::AdControllerThreads {
 protected:
  // Always uses episode 1, so only the level number varies between the two loads.
  void loadWith(int level) {
    eng::Prefs::setInt(k::kMode, 1);
    eng::Prefs::setInt(k::kSelectedLevel, level);
    loadScene("GamePlay 3-New", [] { eng::SceneObject::create("LevelLoader")->addComponent<LevelLoader>(); });
  }
  // Adds both outcomes, so a check counts whether or not the machine running the test is online.
  int internetChecks() const { return logCount("Internet Available") + logCount("Internet Not Available"); }
};

TEST_F(LevelLoaderAdsThreads,
       TheFirstFramePutsTheStandardBannerUpAndTheNativeDownAndChecksTheInternetOnLevelFour) {
  installAds();
  makeManager();
  startUp();
  // The native banner is put up first, since its removal could not be seen if it had never been
  // shown.
  ads->showNativeBannerAd();
  ASSERT_TRUE(
      runUntil([] { return services::ads::bannerShown(services::ads::BannerKind::MediumRectangle); }));

  loadWith(0);
  // Taken after the load and before the first frame, so the difference covers that frame alone.
  const int before = internetChecks();
  step();
  EXPECT_EQ(internetChecks(), before) << "level 0 is not greater than 0";
  // The banner state is polled until both changes have arrived instead of being read straight
  // after the frame.
  EXPECT_TRUE(runUntil([] {
    return services::ads::bannerShown(services::ads::BannerKind::Standard) &&
           !services::ads::bannerShown(services::ads::BannerKind::MediumRectangle);
  }));

  loadWith(4);
  step();
  // The earlier count still serves as the base, because the level 0 frame added nothing to it.
  EXPECT_EQ(internetChecks(), before + 1);
}

}  // namespace
}  // namespace gb
