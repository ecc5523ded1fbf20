#pragma once
// Registers every scene, prefab and data record of the game with a runtime.
namespace eng {
class Runtime;
}

namespace content {

// The scene the app starts in.
inline constexpr const char* kBootScene = "Demo";

void registerContent(eng::Runtime& runtime);

}  // namespace content
