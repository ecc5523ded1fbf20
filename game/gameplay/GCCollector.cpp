/*
 * Requests two engine clean-ups in turn when the component is destroyed.
 */
#include "game/gameplay/GCCollector.h"

#include "engine/core/Resources.h"

namespace gb {

void GCCollector::onDestroy() {
  eng::Resources::unloadUnusedAssets();
  eng::Resources::collectGarbage();
}

}  // namespace gb
