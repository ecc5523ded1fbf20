#pragma once
// Loads the main menu at its first frame (the boot scene's last step).
#include <string>

#include "engine/core/Component.h"

namespace content {

class BootLoader final : public eng::Component {
 public:
  std::string nextScene = "MainMenu";
  void start() override;
};

}  // namespace content
