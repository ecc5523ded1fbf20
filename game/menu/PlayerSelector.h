#pragma once
// PlayerSelector: dresses a vehicle's mesh in the costume of the selected vehicle. Each time it
// is enabled, the materials of `mesh` become Costumes[stored "SelectedPlayer" (default 0)]
// .materials. A stored index outside `Costumes`, or no mesh, is logged and changes nothing.
// Main thread.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace eng {
class SkinnedMeshRenderer;
}

namespace gb {

class PlayerSelector : public eng::Component {
 public:
  struct CharacterCostumes {
    std::vector<eng::Material> materials;
  };

  std::vector<CharacterCostumes> Costumes;
  eng::Ref<eng::SkinnedMeshRenderer> mesh;

  void onEnable() override;
};

}  // namespace gb
