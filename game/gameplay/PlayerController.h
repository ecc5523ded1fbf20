#pragma once
// PlayerController: rolls its object's rigid body with the input axes. Every frame it applies a
// torque of ("Horizontal" × Speed × frame time, 0, "Vertical" × Speed × frame time), scaled time.
// Without a Rigidbody on its object it does nothing (logged once).
#include "engine/core/Component.h"

namespace gb {

class PlayerController : public eng::Component {
 public:
  float Speed = 0;

  void update() override;

 private:
  bool reported_ = false;
};

}  // namespace gb
