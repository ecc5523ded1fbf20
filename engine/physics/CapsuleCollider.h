#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A capsule along one of the object's axes; height is end to end, caps included (held at least
// 2 × radius). The radius scales with the larger of the two other axes.
class CapsuleCollider final : public Collider {
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };

  Watched<float, Collider> radius{this, 0.5f};
  Watched<float, Collider> height{this, 2};
  Watched<Direction, Collider> direction{this, Y};

  ShapeDesc shape(Vec3 scale) const override;
};

}  // namespace eng
