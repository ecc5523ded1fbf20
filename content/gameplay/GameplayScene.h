#pragma once
#include "game/state/SceneNames.h"
// The gameplay scenes. "GamePlay 3-New" holds no level of its own: its LevelLoader (created last,
// so that everything below stands when the level is built) instantiates the environment and the
// level chosen in the menu. Around it the scene holds:
//   Sun                  the directional light
//   Player0..Player3     one player per vehicle of the menu's list, dressed in its colours; only
//                        the one of stored "SelectedPlayer" is active (vehicle 0 for an index
//                        out of range); their guns throw "Effects/Shell" and strike
//                        "Effects/HitSpark"; the chosen one carries LauncherMechanics_Handler
//                        with its RocketPort, fired by the HUD's rocketLauncher_Clicked button
//   PlayerCamera         the kit's third-person camera rig on the chosen player; the main camera
//                        itself is its child CameraShake (ShakeCamera + CameraShakeMount), which
//                        a rocket's blast shakes
//   ReferenceCamera      a cut-scene camera carrying the Reference marker; hidden at the first
//                        frame (LevelHandler.HideShowReferenceCamera shows it)
//   Minmap               the minimap camera (top-left corner) following the chosen player
//   GamePlayHud          the HUD: canvas, GamePlayHud with its fields' objects, the top bar (coins,
//                        level, OnPausePressed), the minimap frame, the movement stick, the touch
//                        controls, and the dialogs PauseDialog, LevelComplete, LevelFail
//   LevelLoader
// Objects a field refers to carry the field's name; buttons carry the operation they are bound to
// (OnPausePressed, OnResumePressed, OnRestartPressed, OnHomePressed, OnNextPressed); the
// doubled-reward button is the object TwoXRewardButton (bound to TwoXreward) whose face is the
// child TwoXreward. Every HUD button also plays the click.
//
// "GamePlay 3- ShoppingMall" is the same HUD and players in the environment with the mall
// ("Assets/ShopData"), followed by the orbit camera (ThirdPersonOrbitCam) instead of the kit's;
// walking into the mall's till wins the level.
namespace eng {
class Runtime;
}

namespace content {

inline constexpr const char* kGameplaySceneName = gb::scenes::kGameplay;
inline constexpr const char* kShoppingMallSceneName = gb::scenes::kShoppingMall;

void registerGameplayScenes(eng::Runtime& runtime);

}  // namespace content
