#pragma once
// Base of the components that put a mesh in the frame. A renderer joins the RenderSystem in
// awake() and leaves it when destroyed; it is drawn while it is enabled, its object is active in
// the hierarchy and it is not being destroyed.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace eng {

class RenderSystem;

class Renderer : public Component {
 public:
  bool visible() const { return isActiveAndEnabled(); }
  virtual MeshKind meshKind() const = 0;
  // The material the frame carries for this renderer.
  virtual const Material& drawnMaterial() const = 0;

  void awake() override;
  void onDestroy() override;

 private:
  RenderSystem* system_ = nullptr;
};

}  // namespace eng
