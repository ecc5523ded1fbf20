#pragma once
// Loads the main menu at its first frame (the boot scene's last step).
#include <string>

#include "engine/core/Component.h"
#include "game/state/SceneNames.h"

namespace content {

class BootLoader final : public eng::Component {
 public:
  std::string nextScene = gb::scenes::kMainMenu;
  void start() override;
};

}  // namespace content
