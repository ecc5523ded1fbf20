/*
 * Puts empty objects, primitive meshes and trigger boxes into the scene for content code, handing
 * back what it made so that the caller can adjust it further.
 */
#include "content/kit/Shapes.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "services/kit/Part.h"

namespace content::kit {

// The position is set in world space once the parent is known, so a moved parent does not shift
// it; part() takes a local position instead.
eng::SceneObject* child(eng::SceneObject* parent, const std::string& name, eng::Vec3 position) {
  eng::SceneObject* o = eng::SceneObject::create(name, parent);
  o->transform().setPosition(position);
  return o;
}

eng::MeshRenderer* paint(eng::SceneObject* o, eng::MeshKind mesh, eng::Color colour, bool glow) {
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->mesh = mesh;
  r->material.color = colour;
  if (glow) r->material.emission = colour;
  return r;
}

eng::SceneObject* part(eng::SceneObject* parent, const std::string& name, eng::Vec3 local, eng::Vec3 scale,
                       eng::Color colour, eng::MeshKind mesh, bool glow) {
  return services::kit::part(parent, name, mesh, local, scale, colour, glow);
}

eng::BoxCollider* trigger(eng::SceneObject* o, eng::Vec3 size, eng::Vec3 centre) {
  auto* box = o->addComponent<eng::BoxCollider>();
  box->isTrigger = true;
  box->size = size;
  box->center = centre;
  return box;
}

// x goes first into atan2, so +Z gives 0, +X gives 90 and -X gives -90.
float yawOf(eng::Vec3 direction) { return std::atan2(direction.x, direction.z) * 180.0f / 3.14159265f; }

}  // namespace content::kit
