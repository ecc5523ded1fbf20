#pragma once
// The main flow's screens between the menus and gameplay: the transition scene "Splash" (with
// loadingHandler: the owed interstitial, music through the sound manager, 8 s, then the scene it
// was told to load) and the logo screen "Logo" (the studio's logo for 7 s, then "MainMenu"; the back key
// there quits the app at once, through Quit).
namespace eng {
class Runtime;
}

namespace content {

// Registers "Splash" (loadingHandler) and "Logo" (SplashLogoScenee).
void registerTransitionScenes(eng::Runtime& runtime);

// The loading art of a transition scene, on a canvas of its own in the scene being built: a
// full-screen panel with the game's title, a tip line and a progress bar that fills over `seconds`
// of game time. Shared by both app variants' "Splash".
void buildLoadingArt(float seconds);

}  // namespace content
