/*
 * Composes a runtime from the core and the engine's parts. makeRuntime passes the options through
 * withEngine, which plants two hooks in them, and builds the Runtime from the result; the systems
 * and the preference store come into being when those hooks are called.
 */
#include "engine/Engine.h"

#include <system_error>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void installEngineSystems(Runtime& runtime) {
  runtime.addSystem<PlatformSystem>();
  runtime.addSystem<WebSystem>(runtime.options().seed);
  runtime.addSystem<InputSystem>();
  runtime.addSystem<PhysicsSystem>();
  runtime.addSystem<AudioSystem>();
  runtime.addSystem<RenderSystem>();
  runtime.addSystem<UiSystem>();
}

RuntimeOptions withEngine(RuntimeOptions options) {
  // Replaces any installSystems or openPrefs the caller had set.
  options.installSystems = &installEngineSystems;
  options.openPrefs = [](const std::filesystem::path& dataDir) -> std::shared_ptr<PreferenceStore> {
    if (dataDir.empty()) return std::make_shared<PreferenceStore>(":memory:");
    // The error code overload keeps a failed create_directories from throwing filesystem_error;
    // opening the store is still attempted.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    return std::make_shared<PreferenceStore>(dataDir / "prefs.db");
  };
  return options;
}

std::unique_ptr<Runtime> makeRuntime(RuntimeOptions options) {
  return std::make_unique<Runtime>(withEngine(std::move(options)));
}

}  // namespace eng
