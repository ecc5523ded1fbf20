/*
 * Assembles the level from prefabs chosen by stored progress in awake(), then sets the banners in
 * start(). The pieces are built independently, so a missing one does not stop the rest.
 */
#include "game/gameplay/LevelLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "game/ads/AdController.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {

namespace {

int storedLevel() { return keys::SelectedLevel.get(); }

}  // namespace

std::string LevelLoader::levelResourceName(int mode, int levelIndex) {
  // Level indexes are 0-based but names count from 1: mode 2, index 3 gives "Mode2/Level04".
  return "Mode" + std::to_string(mode) + "/Level0" + std::to_string(levelIndex + 1);
}

eng::SceneObject* LevelLoader::build(const std::string& resource) {
  eng::Prefab prefab = eng::Resources::loadPrefab(resource);
  if (!prefab) {
    eng::Log::write("LevelLoader: missing resource " + resource);
    return nullptr;
  }
  return eng::instantiate(prefab);  // a root of the active scene at the template's own pose
}

void LevelLoader::awake() {
  build(kEnvironment);
  const int mode = keys::Mode.get();
  switch (mode) {
    case 1:
    case 3:
      build(levelResourceName(mode, storedLevel()));
      break;
    case 2:
      build(levelResourceName(mode, storedLevel()));
      // Index 2 is the third level, so "Mode2/Level03" is the first one built with the shop data.
      if (storedLevel() >= 2) build(kShopData);
      break;
    default:
      break;  // an episode the menus never store: the environment alone
  }
  eng::Resources::unloadUnusedAssets();
}

void LevelLoader::start() {
  AdController* ads = AdController::instance.get().get();
  if (!ads) return;
  const int level = storedLevel();
  // The first test keeps level 0 out, since 0 % 4 is also 0; indexes 4 and 8 pass.
  if (level > 0 && level % 4 == 0) ads->CheckMyInternet();
  ads->ShowBannerAd();
  ads->hideNativeBannerAd();
}

}  // namespace gb
