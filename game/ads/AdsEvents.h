#pragma once
// AdsEvents: the scene relay of ad-related objects — the shared relay of EventRelay.h (lifecycle
// moments, two timers, trigger enter and exit as scene events, filled in by content) plus
// onAnimationEndEvent, invoked when AnimationEndEvent() is called (by an animation). Main thread.
#include "engine/core/SceneEvent.h"
#include "game/util/EventRelay.h"

namespace gb {

class AdsEvents : public EventRelay {
 public:
  eng::SceneEvent onAnimationEndEvent;

  void AnimationEndEvent() { onAnimationEndEvent.invoke(); }
};

}  // namespace gb
