/*
 * Bakes the object's scale into the sphere's centre and radius.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace eng {

ShapeDesc SphereCollider::shape(Vec3 scale) const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.isTrigger = isTrigger;
  d.center = Vec3::scale(center, scale);
  // Mirrored scales still give a positive radius: 0.5 at (1, -3, 2) becomes 1.5.
  d.radius = std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return d;
}

}  // namespace eng
