#pragma once
// EventRelay: what the scene's event relays share (the level's CustomEvents, the ads' AdsEvents):
// the lifecycle moments, two timers and the trigger contacts of its object turned into scene
// events that content fills in.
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
//  - TriggerEnterEvent / TriggerExitEvent: a collider whose own object's tag equals
//    TriggerTagToDetect exactly enters / leaves this object's trigger volume.
// Main thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Sequence.h"

namespace gb {

class EventRelay : public eng::Component {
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

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

 protected:
  EventRelay() = default;  // only as the base of a relay
  // The collider's own object carries exactly TriggerTagToDetect.
  bool detects(const eng::Collider& other) const;

 private:
  eng::Sequence InvokeAfter(float seconds);
  eng::Sequence DisableAfter(float seconds);
};

}  // namespace gb
