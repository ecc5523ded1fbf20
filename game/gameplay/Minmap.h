#pragma once
// Minmap: the minimap camera. At its first frame it takes as `currentPlayer` the entry of
// `Players` at the stored "SelectedPlayer" index (entry 0 when the stored index lies outside the
// list, logged); after every frame it places its own object at currentPlayer's world X and Z,
// keeping its own height. With no player to follow it stays where it is.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace gb {

class Minmap : public eng::Component {
 public:
  std::vector<eng::Ref<eng::SceneObject>> Players;  // one per vehicle, in the menu's order
  eng::Ref<eng::SceneObject> currentPlayer;

  void start() override;
  void lateUpdate() override;

 private:
  bool reported_ = false;
};

}  // namespace gb
