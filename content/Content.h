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

void registerContent(eng::Runtime& runtime);

// A data file of the game's content folder ("config/ads.json", "devices/android-10.json"), or
// $GEARBOLT_CONTENT_DIR's when that is set.
std::filesystem::path contentPath(std::string_view relative);

}  // namespace content
