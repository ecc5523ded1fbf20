#pragma once
// Small builders for content made of primitives: named objects, painted parts and trigger
// volumes. Each creates its object under the parent given (or as a root of the scene being
// built) and returns it.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace eng {
class BoxCollider;
class MeshRenderer;
class SceneObject;
}  // namespace eng

namespace content::kit {

// An empty object placed at a world position.
eng::SceneObject* child(eng::SceneObject* parent, const std::string& name, eng::Vec3 position = {});
// A mesh on o in colour; glow makes it emit its colour too (reads at night).
eng::MeshRenderer* paint(eng::SceneObject* o, eng::MeshKind mesh, eng::Color colour, bool glow = false);
// A visual part under parent at a local position, sized by its scale.
eng::SceneObject* part(eng::SceneObject* parent, const std::string& name, eng::Vec3 local, eng::Vec3 scale,
                       eng::Color colour, eng::MeshKind mesh = eng::MeshKind::Box, bool glow = false);
// A trigger box on o.
eng::BoxCollider* trigger(eng::SceneObject* o, eng::Vec3 size, eng::Vec3 centre);
// The heading (degrees about the vertical, 0 facing +Z) of a direction on the ground.
float yawOf(eng::Vec3 direction);

}  // namespace content::kit
