/*
 * Builds the capsule's ShapeDesc, applying the scale separately along and across its axis.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace eng {

ShapeDesc CapsuleCollider::shape(Vec3 scale) const {
  const float s[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  const int axis = std::clamp(static_cast<int>(direction), 0, 2);
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.isTrigger = isTrigger;
  d.center = Vec3::scale(center, scale);
  d.axis = axis;
  // The remainders pick the two other axes: for Y (1) they are 2 and 0.
  d.radius = std::fabs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  // With radius 0.5, height 2 and scale (3, 1, 1), the radius becomes 1.5 and the height 3.
  d.height = std::max(std::fabs(height) * s[axis], 2 * d.radius);
  return d;
}

}  // namespace eng
