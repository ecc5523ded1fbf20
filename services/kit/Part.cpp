/*
 * Assembles models from primitives: limb() puts a part() under an unscaled pivot, so that size
 * stretches the box and not whatever else hangs from the joint.
 */
#include "services/kit/Part.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace services::kit {

eng::SceneObject* part(eng::SceneObject* parent, const std::string& name, eng::MeshKind mesh, eng::Vec3 local,
                       eng::Vec3 scale, eng::Color colour, bool glow) {
  eng::SceneObject* o = eng::SceneObject::create(name, parent);
  o->transform().localPosition = local;
  o->transform().localScale = scale;
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->mesh = mesh;
  r->material.color = colour;
  if (glow) r->material.emission = colour;
  return o;
}

eng::SceneObject* limb(eng::SceneObject* parent, const std::string& name, eng::Vec3 joint, eng::Vec3 size,
                       eng::Color colour) {
  eng::SceneObject* pivot = eng::SceneObject::create(name, parent);
  pivot->transform().localPosition = joint;
  // The box is centred on its own origin, so half its height down puts its top at the joint:
  // height 0.6 spans 0 to -0.6.
  part(pivot, "Mesh", eng::MeshKind::Box, {0, -size.y / 2, 0}, size, colour);
  return pivot;
}

}  // namespace services::kit
