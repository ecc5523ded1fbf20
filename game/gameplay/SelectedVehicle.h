#pragma once
// The vehicle the player chose in the menu, for the gameplay components that follow it (the
// minimap, the orbit camera). They hold one object per selectable vehicle, in the order of the
// menu's vehicle list.
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace gb {

// The entry of `vehicles` at the stored "SelectedPlayer" index. An index outside the list (a
// stale or damaged store, or a scene with fewer vehicles than the menu) gives entry 0 instead,
// with one log line per `reported` flag naming `who`. nullptr for an empty list or an entry that
// is none.
eng::SceneObject* selectedVehicle(const std::vector<eng::Ref<eng::SceneObject>>& vehicles,
                                  const std::string& who, bool& reported);

}  // namespace gb
