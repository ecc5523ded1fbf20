#pragma once
// The engine's composer: what a runtime is made of beyond its core (the engine's systems with
// null backends, the stored preferences). The runtime itself knows only the hooks it is given.
#include <memory>

#include "engine/core/Runtime.h"

namespace eng {

// Adds the engine's systems, with null backends, in frame order.
void installEngineSystems(Runtime& runtime);

// options with the engine's parts filled in: the systems (installEngineSystems, before
// options.install runs) and the preference store (in memory when dataDir is empty, else
// dataDir/prefs.db, the directory made on demand).
RuntimeOptions withEngine(RuntimeOptions options);

// A runtime with the engine's parts (withEngine).
std::unique_ptr<Runtime> makeRuntime(RuntimeOptions options);

}  // namespace eng
