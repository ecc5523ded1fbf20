#pragma once
// HideObject: Hide() deactivates its own object; bound from scene events, buttons and clips.
#include "engine/core/Component.h"

namespace gb {

class HideObject : public eng::Component {
 public:
  void Hide();
};

}  // namespace gb
