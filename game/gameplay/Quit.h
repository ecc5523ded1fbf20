#pragma once
// Quit: every frame, when the back key (Escape) went down in this frame, quits the application
// at once, without asking.
#include "engine/core/Component.h"

namespace gb {

class Quit : public eng::Component {
 public:
  void update() override;
};

}  // namespace gb
