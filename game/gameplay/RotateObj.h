#pragma once
// RotateObj: every frame turns its object about its own local X, Y or Z axis (as
// rotateDirection selects) by Speed × scaled frame time degrees. A rotateDirection outside the
// three named values turns nothing.
#include "engine/core/Component.h"

namespace gb {

class RotateObj : public eng::Component {
 public:
  enum RotateDirection : int { RotateX = 0, RotateY = 1, RotateZ = 2 };

  float Speed = 20;  // degrees per second
  RotateDirection rotateDirection = RotateX;

  void update() override;
};

}  // namespace gb
