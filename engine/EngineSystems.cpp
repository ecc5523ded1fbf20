/*
 * Adds the seven engine systems to a runtime in one fixed sequence, which is also their order in
 * the frame.
 */
#include "engine/EngineSystems.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void installEngineSystems(Runtime& runtime) {
  runtime.addSystem<PlatformSystem>();
  // The seed comes from the runtime's own options, so those must be set beforehand.
  runtime.addSystem<WebSystem>(runtime.options().seed);
  runtime.addSystem<InputSystem>();
  runtime.addSystem<PhysicsSystem>();
  runtime.addSystem<AudioSystem>();
  runtime.addSystem<RenderSystem>();
  runtime.addSystem<UiSystem>();
}

}  // namespace eng
