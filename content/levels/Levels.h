#pragma once
// The level content of the three episodes, as named prefabs that the gameplay scene's level
// loader instantiates into "GamePlay 3-New" after the environment "Assets/All_Environment":
//   "Mode1/Level01" .. "Mode3/Level05" — every combination the menus can store ("Mode" 1 to 3,
//   "selectedLevel" 0 to 4) names one of them.
// The first level of each episode is a full route (LevelKit.h says what a level holds); the
// others are, for now, a short straight route with one destination and the goal.
namespace eng {
class Runtime;
}

namespace content {

// Registers the fifteen level prefabs in the runtime's resources (a second call replaces them).
void registerLevels(eng::Runtime& runtime);

}  // namespace content
