#pragma once
// Registers every scene, prefab and data record of the game with a runtime.
#include <filesystem>
#include <string_view>

namespace eng {
class Runtime;
}

namespace content {

// The scene the app starts in.
inline constexpr const char* kBootScene = "Boot";

// The two app variants: the main menu ("MainMenu" and its transition scene) or the alternate
// menu (its own scene and its own "Splash"). The boot scene moves on to the variant's menu.
enum class MenuVariant { Main, Alternate };

void registerContent(eng::Runtime& runtime, MenuVariant variant = MenuVariant::Main);

// A data file of the game's content folder ("config/ads.json", "devices/android-10.json"), or
// $GEARBOLT_CONTENT_DIR's when that is set.
std::filesystem::path contentPath(std::string_view relative);

}  // namespace content
