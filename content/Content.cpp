/*
 * Brings a runtime to the point where the game can boot: the other content modules register their
 * textures, prefabs, levels and scenes one after another, and the menu variant then decides which
 * scene name the boot scene is given to move on to.
 */
#include "content/Content.h"

#include "content/boot/BootScene.h"
#include "content/demo/AdsDemo.h"
#include "content/demo/DemoScene.h"
#include "content/gameplay/Environment.h"
#include "content/gameplay/GameplayScene.h"
#include "content/gameplay/WeaponEffects.h"
#include "content/kit/Textures.h"
#include "content/levels/Levels.h"
#include "content/menu/AlternateMenu.h"
#include "content/menu/MainMenuScene.h"
#include "content/menu/TransitionScenes.h"
#include "engine/platform/DataFiles.h"

namespace content {

std::filesystem::path contentPath(std::string_view relative) { return eng::contentFile(relative); }

void registerContent(eng::Runtime& runtime, MenuVariant variant) {
  kit::registerTextures(runtime);
  registerMainMenu(runtime);
  registerTransitionScenes(runtime);
  registerEnvironment(runtime);
  registerWeaponEffects(runtime);
  registerLevels(runtime);
  registerGameplayScenes(runtime);
  if (variant == MenuVariant::Main) {
    registerBootScene(runtime, kMainMenuSceneName);
  } else {
    // The alternate menu's own "Splash" replaces the main one.
    registerAlternateMenu(runtime);
    // The main menu and its transition scenes are registered for both variants; the alternate menu
    // comes after them, so its "Splash" is the later of the two.
    registerBootScene(runtime, kAlternateMenuScene);
  }
  registerDemoScene(runtime);
  registerAdsDemoScene(runtime);
}

}  // namespace content
