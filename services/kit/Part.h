#pragma once
// A visual part of a model built from primitives: an object under parent at a local position,
// sized by its scale, drawing one primitive mesh in a colour (and glowing in it, which reads at
// night). It has no collider; what collides is the model's own business.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace eng {
class SceneObject;
}

namespace services::kit {

eng::SceneObject* part(eng::SceneObject* parent, const std::string& name, eng::MeshKind mesh, eng::Vec3 local,
                       eng::Vec3 scale, eng::Color colour, bool glow = false);

// A limb that swings at its joint: an empty pivot at the joint (local position under parent), with
// a box of the given size hanging below it (a child named "Mesh"). Turning the pivot swings the limb.
eng::SceneObject* limb(eng::SceneObject* parent, const std::string& name, eng::Vec3 joint, eng::Vec3 size,
                       eng::Color colour);

}  // namespace services::kit
