#pragma once
namespace eng {
class Runtime;
// Adds the engine's systems, with null backends, in frame order.
void installEngineSystems(Runtime& runtime);
}  // namespace eng
