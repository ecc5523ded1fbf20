#pragma once
// CustomEvents: the level's general event relay — the shared relay of game/util/EventRelay.h
// (lifecycle moments, two timers, trigger enter and exit as scene events that content fills in)
// plus:
//  - TriggerStayEvent: a collider whose own object's tag equals TriggerTagToDetect exactly is
//    inside this object's trigger volume (once per physics step, never on the step of the enter);
//  - OnAnimationEndEvent: AnimationEndEvent() is called (by an animation or a scene event).
// Main thread only.
#include "engine/core/SceneEvent.h"
#include "game/util/EventRelay.h"

namespace gb {

class CustomEvents : public EventRelay {
 public:
  eng::SceneEvent TriggerStayEvent;
  eng::SceneEvent OnAnimationEndEvent;

  void onTriggerStay(eng::Collider& other) override;

  void AnimationEndEvent() { OnAnimationEndEvent.invoke(); }
};

}  // namespace gb
