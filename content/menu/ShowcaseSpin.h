#pragma once
// ShowcaseSpin: turns its object steadily about the world's vertical axis, in scaled game time
// (it stands still while the game is paused). The main menu's camera rig carries it, so the
// camera that follows the rig slowly circles the show pieces.
#include "engine/core/Component.h"

namespace content {

class ShowcaseSpin final : public eng::Component {
 public:
  float degreesPerSecond = 10;

  void update() override;
};

}  // namespace content
