/*
 * Turns the stored menu choice into a vehicle pointer, reading the store on each call, so a
 * changed choice takes effect at the next one.
 */
#include "game/gameplay/SelectedVehicle.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {

eng::SceneObject* selectedVehicle(const std::vector<eng::Ref<eng::SceneObject>>& vehicles,
                                  const std::string& who, bool& reported) {
  // This case and the range case share `reported`: once either is logged, the other stays silent.
  if (vehicles.empty()) {
    if (!reported) eng::Log::write(who + ": no vehicles to follow");
    reported = true;
    return nullptr;
  }
  const int stored = keys::SelectedPlayer.get();
  int index = stored;
  // With 3 vehicles, stored 2 is kept while 3 or -1 becomes 0.
  if (stored < 0 || stored >= static_cast<int>(vehicles.size())) {
    if (!reported)
      eng::Log::write(who + ": stored SelectedPlayer " + std::to_string(stored) + " is outside its " +
                      std::to_string(vehicles.size()) + " vehicles, following vehicle 0");
    reported = true;
    index = 0;
  }
  return vehicles[static_cast<size_t>(index)].get();
}

}  // namespace gb
