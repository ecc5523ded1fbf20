#pragma once
// AdInspector: a read-only overlay over the ad manager's state, for whoever tests the ads on a
// device or in the window. F2 (or the driver command `inspector`) toggles it; while visible it
// draws the report on the right side of the screen each frame. It never changes ad state.
#include <string>

#include "engine/core/Component.h"

namespace gb {

class AdInspector : public eng::Component {
 public:
  bool visible = false;

  void update() override;
  void onGui() override;
  void toggle() { visible = !visible; }

  // The ad manager's state as text, one item a line: per ad kind its state (empty, loading,
  // ready, counting, on screen) and flags, the deferral list, canShowAds, the first-flow flag,
  // the internet status, the device-profile verdict, the reward flags and the last SDK callbacks.
  // "No ad manager" when AdController::instance is none.
  static std::string report();
};

}  // namespace gb
