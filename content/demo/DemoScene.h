#pragma once
namespace eng {
class Runtime;
}

namespace content {

// "Demo": the engine's own demo scene, a small menu with a spinning piece and a settings panel,
// enough to drive every command of the driver scripts.
void registerDemoScene(eng::Runtime& runtime);

}  // namespace content
