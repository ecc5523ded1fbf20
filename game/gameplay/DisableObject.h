#pragma once
// DisableObject: the smaller twin of CustomEvents. The same lifecycle and timer events, with
// these differences: DisableOrNot starts true (the object deactivates itself TimeToDisable
// seconds of scaled time after its first frame unless content clears it), trigger contacts
// count only for a collider whose own object is tagged exactly "Player", and only the enter is
// relayed (no stay, exit or animation-end event).
//
// When each event is invoked:
//  - CreatedEvent: once, when the object first becomes active (awake).
//  - EnabledEvent / DisabledEvent: each time the component becomes enabled / disabled, also when
//    its object is activated, deactivated or destroyed.
//  - OnStartEvent: at its first frame; then EventAfterTime DelayEventTime seconds of scaled time
//    later. Deactivating the object ends both waits; activating it again starts neither.
//  - DestroyedEvent: when it is destroyed.
//  - TriggerEnterEvent: a "Player" collider enters this object's trigger volume.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Sequence.h"

namespace gb {

class DisableObject : public eng::Component {
 public:
  static constexpr const char* kPlayerTag = "Player";

  bool DisableOrNot = true;
  float TimeToDisable = 5;
  float DelayEventTime = 5;
  eng::SceneEvent CreatedEvent;
  eng::SceneEvent OnStartEvent;
  eng::SceneEvent EnabledEvent;
  eng::SceneEvent DisabledEvent;
  eng::SceneEvent DestroyedEvent;
  eng::SceneEvent TriggerEnterEvent;
  eng::SceneEvent EventAfterTime;

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  eng::Sequence InvokeAfter(float seconds);
  eng::Sequence DisableAfter(float seconds);
};

}  // namespace gb
