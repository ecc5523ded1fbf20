#pragma once
// CustomEvents: the level's general event relay. It turns the lifecycle moments, two timers and
// the trigger contacts of its object into scene events that content fills in.
//
// When each event is invoked:
//  - CreatedEvent: once, when the object first becomes active (awake).
//  - EnabledEvent / DisabledEvent: each time the component becomes enabled / disabled, also when
//    its object is activated, deactivated or destroyed.
//  - OnStartEvent: at its first frame; then EventAfterTime DelayEventTime seconds of scaled time
//    later, and, when DisableOrNot is set, the object deactivates itself TimeToDisable seconds of
//    scaled time after the first frame. Deactivating the object ends both waits; activating it
//    again starts neither (so a disable that comes first means EventAfterTime never fires).
//  - DestroyedEvent: when it is destroyed.
//  - TriggerEnterEvent / TriggerStayEvent / TriggerExitEvent: a collider whose own object's tag
//    equals TriggerTagToDetect exactly enters / is inside (once per physics step, never on the
//    step of the enter) / leaves this object's trigger volume.
//  - OnAnimationEndEvent: AnimationEndEvent() is called (by an animation or a scene event).
// Main thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Sequence.h"

namespace gb {

class CustomEvents : public eng::Component {
 public:
  bool DisableOrNot = false;
  float TimeToDisable = 5;
  float DelayEventTime = 5;
  std::string TriggerTagToDetect = "Player";
  eng::SceneEvent CreatedEvent;
  eng::SceneEvent OnStartEvent;
  eng::SceneEvent EnabledEvent;
  eng::SceneEvent DisabledEvent;
  eng::SceneEvent DestroyedEvent;
  eng::SceneEvent TriggerEnterEvent;
  eng::SceneEvent TriggerStayEvent;
  eng::SceneEvent EventAfterTime;
  eng::SceneEvent TriggerExitEvent;
  eng::SceneEvent OnAnimationEndEvent;

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerStay(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

  void AnimationEndEvent();

 private:
  eng::Sequence InvokeAfter(float seconds);
  eng::Sequence DisableAfter(float seconds);
  bool detects(const eng::Collider& other) const;
};

}  // namespace gb
