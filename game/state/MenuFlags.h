#pragma once
// Cross-scene flags that belong to classes built elsewhere: the main menu controller
// (MenuController) and the alternate transition scene (LoadingSce). Each holder carries its
// owner's static flag until that class exists; the owner then derives from its holder
// (`class MenuController : public eng::Component, public MenuControllerStatics`), so that
// `MenuController::ShowAppOpenOnceOnly` names this very flag, and no other code keeps a copy.
// Like every per-run static: kept across scene loads, back to the initial value on an app restart.
// Main thread only.
#include "engine/core/RunStatic.h"

namespace gb {

// Owned by MenuController (main menu controller).
struct MenuControllerStatics {
  // The start-up app-open ad offer has not been made yet in this run; cleared when it is made.
  static inline eng::RunStatic<bool> ShowAppOpenOnceOnly{true};

 protected:
  MenuControllerStatics() = default;  // only as a base of its owner
};

// Owned by LoadingSce (alternate transition scene).
struct LoadingSceStatics {
  // Destination of the alternate transition scene: true for the main menu, false for gameplay
  // (set to false by the alternate menu when a level is started).
  static inline eng::RunStatic<bool> menuOrGamePlay{true};

 protected:
  LoadingSceStatics() = default;  // only as a base of its owner
};

}  // namespace gb
