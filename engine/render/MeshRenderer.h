#pragma once
// A primitive mesh with one material; content code fills the fields.
#include "engine/render/Renderer.h"

namespace eng {

class MeshRenderer final : public Renderer {
 public:
  MeshKind mesh = MeshKind::Box;
  Material material;

  MeshKind meshKind() const override { return mesh; }
  const Material& drawnMaterial() const override { return material; }
};

}  // namespace eng
