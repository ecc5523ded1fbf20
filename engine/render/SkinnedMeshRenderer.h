#pragma once
// The stand-in for an animated character mesh: a primitive with an array of materials, which
// game code recolours (materials[i].color). The frame carries the first material; with none it
// carries a default white one.
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class SkinnedMeshRenderer final : public Renderer {
 public:
  MeshKind mesh = MeshKind::Capsule;
  std::vector<Material> materials;

  MeshKind meshKind() const override { return mesh; }
  const Material& drawnMaterial() const override;
};

}  // namespace eng
