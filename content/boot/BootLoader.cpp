/*
 * Ends the boot scene by loading `nextScene`, which buildBoot sets.
 */
#include "content/boot/BootLoader.h"

#include "engine/core/Runtime.h"

namespace content {

void BootLoader::start() { eng::Scenes::load(nextScene); }

}  // namespace content
