/*
 * Names mesh kinds and ties a renderer's place in the RenderSystem's list to its lifetime, through
 * the pointer kept from awake to onDestroy.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace eng {

const char* meshKindName(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return "Box";
    case MeshKind::Sphere:
      return "Sphere";
    case MeshKind::Capsule:
      return "Capsule";
    case MeshKind::Cylinder:
      return "Cylinder";
    case MeshKind::Plane:
      return "Plane";
  }
  // Reached by a value outside the enumerators.
  return "?";
}

void Renderer::awake() {
  system_ = &Runtime::current().system<RenderSystem>();
  system_->add(this);
}

void Renderer::onDestroy() {
  // Null when awake never ran.
  if (system_) system_->remove(this);
  system_ = nullptr;
}

}  // namespace eng
