/*
 * Builds the box's ShapeDesc, with center and size scaled axis by axis.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace eng {

ShapeDesc BoxCollider::shape(Vec3 scale) const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.isTrigger = isTrigger;
  d.center = Vec3::scale(center, scale);
  const Vec3 s = Vec3::scale(size, scale);
  // Mirroring must not give negative extents: size 2 at scale -3 gives 3.
  d.halfExtents = {std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2};
  return d;
}

}  // namespace eng
