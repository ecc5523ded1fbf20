#pragma once
// Rotate: spins its object about the vertical at 100 degrees per second of scaled time. At its
// first frame it takes the object's Euler angles into `angle`; every frame it adds 100 × frame
// time to the Y angle and sets the object's Euler angles to `angle`, so X and Z stay as they were
// at the first frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gb {

class Rotate : public eng::Component {
 public:
  eng::Vec3 angle;

  void start() override;
  void update() override;
};

}  // namespace gb
