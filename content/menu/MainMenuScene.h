#pragma once
#include "game/state/SceneNames.h"
// The main menu scene "MainMenu": the garage backdrop with the four vehicles on a turntable that
// the camera circles, and the menu's panels — splash, loading, main, vehicle, episode, level,
// settings and exit — wired to the scene's MenuController.
//
// Objects that a MenuController field refers to carry the field's name (`mainPnl`,
// `VahicleSelectPnl`, `vahicleCoinTxt`, …); a button carries the name of the operation it is
// bound to, followed by its constant argument if it has one (`gotoVahicleSelection`,
// `gotoLevelSelection2`, `selectLevelBtn3`). Where a field names a control whose visibility the
// controller switches (`SelectBtn`, `buyBtn`, `WatchVideoForCharacter`), the field's object is
// bound to the operation as well and holds the operation-named button as its face. The children
// of a level button are its markers in this order: locked, cleared, current and (from the
// second button on) reward video.
//
// The scene expects the sound manager to exist (the boot scene holds it); without the ad manager
// the menu runs without ads.
namespace eng {
class Runtime;
}

namespace content {

inline constexpr const char* kMainMenuSceneName = gb::scenes::kMainMenu;

void registerMainMenu(eng::Runtime& runtime);

}  // namespace content
