#pragma once
// The root of a retained UI tree. A canvas covers the whole screen; the widgets of its object's
// subtree are laid out in its reference units, scaled to the screen by matching its reference
// width or height, and drawn in hierarchy order (later = on top). Canvases are drawn by ascending
// sortOrder; equal orders keep the hierarchy order of the loaded scenes. A canvas below another
// canvas starts a tree of its own: it covers the screen too and sorts by its own order.
// A disabled canvas component hides its whole tree and takes it out of hit testing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Width or Height: that reference length always fills the screen. Fit: the whole reference
// resolution fits (the smaller of the two scales), so a layout made for 16:9 keeps all of itself on
// a 4:3 screen (which shows more reference units vertically) and on a 21:9 one (more horizontally).
enum class UiScaleMatch { Width, Height, Fit };

class UiCanvas final : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  UiScaleMatch match = UiScaleMatch::Fit;
  int sortOrder = 0;
  // While the UiSystem's inputBlockedReason is set, the widgets of this canvas's tree still take
  // pointer input and headless actions, and only they are hit: for the controls of whatever
  // blocks the rest of the UI (a full-screen ad's close control).
  bool exemptFromInputBlock = false;
  // Drawn above the immediate-mode GUI pass as well (which otherwise covers all retained UI): for
  // what the device puts over the whole app, such as the ads SDK's banners and full-screen ads.
  bool overlay = false;

  void awake() override;
  void onDestroy() override;

  // Screen pixels per reference unit on the current screen. A reference size that is not
  // positive is logged once and counts as a scale of 1.
  float scaleFactor() const;
  // The whole screen in pixels (top-left origin).
  Rect screenRect() const;

 private:
  mutable bool warned_ = false;
};

// The current screen size in pixels (the PlatformSystem's, or 1280x720 when it is absent).
Vec2 uiScreenSize();

}  // namespace eng
