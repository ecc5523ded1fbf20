#pragma once
// AdsEvents: a scene component that turns the lifecycle moments of an ad-related object into
// scene events, filled in by content.
//
// When each event is invoked:
//  - CreatedEvent: once, when the object first becomes active (awake).
//  - EnabledEvent / DisabledEvent: each time the component becomes enabled / disabled, also when
//    its object is activated, deactivated or destroyed.
//  - OnStartEvent: at its first frame; then EventAfterTime DelayEventTime seconds of scaled time
//    later, and, when DisableOrNot is set, the object deactivates itself TimeToDisable seconds of
//    scaled time after the first frame. Deactivating the object ends both waits; activating it
//    again starts neither.
//  - DestroyedEvent: when it is destroyed.
//  - TriggerEnterEvent / TriggerExitEvent: a collider whose object's tag equals
//    TriggerTagToDetect exactly enters / leaves this object's trigger volume.
//  - onAnimationEndEvent: AnimationEndEvent() is called (by an animation).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Sequence.h"

namespace gb {

class AdsEvents : public eng::Component {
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
  eng::SceneEvent EventAfterTime;
  eng::SceneEvent TriggerExitEvent;
  eng::SceneEvent onAnimationEndEvent;

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

  void AnimationEndEvent();

 private:
  eng::Sequence InvokeAfter(float seconds);
  eng::Sequence DisableAfter(float seconds);
  bool detects(const eng::Collider& other) const;
};

}  // namespace gb
