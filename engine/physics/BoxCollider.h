#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider final : public Collider {
 public:
  Watched<Vec3, Collider> size{this, Vec3::one()};  // edge lengths in the object's space

  ShapeDesc shape(Vec3 scale) const override;
};

}  // namespace eng
