#pragma once
// The device's back key (Escape on the desktop) as a scene event: each press invokes onBack, which
// the scene binds to its back action.
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace content {

class BackKey final : public eng::Component {
 public:
  eng::SceneEvent onBack;
  void update() override;
};

}  // namespace content
