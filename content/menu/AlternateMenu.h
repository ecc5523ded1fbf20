#pragma once
// The alternate app variant's menu: the scene "AlternateMenu" (Menus_Script_Handler with its main
// screen, character panel, level panel, settings and rate dialogs, the robots on show and the menu
// music) and its own transition scene "Splash" (LoadingSce: 3 s, then the main menu or gameplay,
// "GamePlay 3- ShoppingMall" for level 5).
namespace eng {
class Runtime;
}

namespace content {

inline constexpr const char* kAlternateMenuScene = "AlternateMenu";

// Registers "AlternateMenu" and this variant's "Splash" (in place of the main flow's).
void registerAlternateMenu(eng::Runtime& runtime);

}  // namespace content
