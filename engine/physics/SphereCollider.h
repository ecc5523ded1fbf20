#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// Scaled by the largest of the object's scale axes.
class SphereCollider final : public Collider {
 public:
  Watched<float, Collider> radius{this, 0.5f};

  ShapeDesc shape(Vec3 scale) const override;
};

}  // namespace eng
