#pragma once
// The names of the scenes the game loads, the one place they are spelled. The content registers
// its scene builders under these names; the game loads and compares them.
namespace gb::scenes {

inline constexpr const char* kMainMenu = "MainMenu";        // the main menu (MenuController)
inline constexpr const char* kTransition = "Splash";        // between menu and gameplay, both variants
inline constexpr const char* kGameplay = "GamePlay 3-New";  // the level scene
inline constexpr const char* kShoppingMall = "GamePlay 3- ShoppingMall";  // the alternate menu's fifth level
inline constexpr const char* kLogo = "Logo";  // the logo screen (SplashLogoScenee)

}  // namespace gb::scenes
