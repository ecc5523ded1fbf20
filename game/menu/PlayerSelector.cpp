/*
 * Applies the stored vehicle choice to a skinned mesh by swapping its whole material list on
 * enabling, so a choice made while the component is enabled shows only at the next enabling.
 */
#include "game/menu/PlayerSelector.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {

void PlayerSelector::onEnable() {
  const int selected = keys::SelectedPlayer.get();
  eng::SkinnedMeshRenderer* renderer = mesh.get();
  if (!renderer) {
    eng::Log::write("PlayerSelector on " + gameObject().path() + ": no mesh to dress");
    return;
  }
  // The index comes from stored preferences and may not fit this list, so it is checked before
  // use.
  if (selected < 0 || selected >= static_cast<int>(Costumes.size())) {
    eng::Log::write("PlayerSelector on " + gameObject().path() + ": no costume for SelectedPlayer " +
                    std::to_string(selected) + " (" + std::to_string(Costumes.size()) + " costumes)");
    return;
  }
  renderer->materials = Costumes[selected].materials;
}

}  // namespace gb
