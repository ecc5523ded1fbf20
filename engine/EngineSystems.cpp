#include "engine/EngineSystems.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace eng {

void installEngineSystems(Runtime& runtime) {
  runtime.addSystem<PlatformSystem>();
  runtime.addSystem<InputSystem>();
}

}  // namespace eng
