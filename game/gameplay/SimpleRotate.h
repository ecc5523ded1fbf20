#pragma once
// SimpleRotate: every frame turns its object about its own local Y axis by 20 degrees per second
// of scaled time.
#include "engine/core/Component.h"

namespace gb {

class SimpleRotate : public eng::Component {
 public:
  void update() override;
};

}  // namespace gb
