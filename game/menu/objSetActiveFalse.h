#pragma once
// objSetActiveFalse: a general event relay placed on panels and animated objects.
//  - onEnable(): schedules DelayEventFunc() to run once after `delayTime` seconds of game time
//    (dropped if the object is deactivated first), then fires `EnabledEvent`.
//  - onDisable(): fires `DisabledEvent`.
//  - DelayEventFunc(): fires `EventAfterTime`.
//  - setActiveFalseThisObject() / setActiveTrueThisObject(): hide / show the nearest object, this
//    one or an ancestor, that carries a UiImage (nothing when there is none).
//  - eventOnAnimation(), eventOffAnimation(), extraAnimationEvent01Fun() (called from animation
//    clips): fire `eventOnAnim`, `evetOffAnim`, `extraAnimationEvent01`.
//  - ThingToDoOnStart(): hides `ObjToHideOnStart` if set, then shows `ObjToShowOnStart` if set.
//  - ThingsToDoOnEnd(): shows `objToShowOnEnd` if set, then hides `ObjtoHideOnEnd` if set.
// Firing an event calls its entries in order. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Sequence.h"

namespace eng {
class SceneObject;
}

namespace gb {

class objSetActiveFalse : public eng::Component {
 public:
  eng::SceneEvent EventAfterTime, DisabledEvent, EnabledEvent, eventOnAnim, evetOffAnim,
      extraAnimationEvent01;
  float delayTime = 0;  // seconds
  eng::Ref<eng::SceneObject> ObjToShowOnStart, objToShowOnEnd, ObjToHideOnStart, ObjtoHideOnEnd;

  void onEnable() override;
  void onDisable() override;
  void DelayEventFunc();
  void setActiveFalseThisObject();
  void setActiveTrueThisObject();
  void eventOnAnimation();
  void eventOffAnimation();
  void extraAnimationEvent01Fun();
  void ThingToDoOnStart();
  void ThingsToDoOnEnd();

 private:
  eng::Sequence delayed(float seconds);
  eng::SceneObject* imageOwner() const;
};

}  // namespace gb
