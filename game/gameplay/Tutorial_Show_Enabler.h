#pragma once
// Tutorial_Show_Enabler: a tutorial zone that holds the vehicle and animates the transform
// button when the player's car arrives, until the tutorial is marked done.
//  - start(): when stored "Tutorial_Done" (default 0) is 1, deactivates its own object.
//  - onTriggerEnter(): when the root of the entering collider's hierarchy is tagged "PlayerCar",
//    makes the Rigidbody of `car` kinematic (physics stops moving it) and enables the Animator of
//    `transformButton`. Neither change is undone here, and "Tutorial_Done" is not written (the
//    fight tutorial writes it).
// A missing object, Rigidbody or Animator is logged and that change skipped. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace gb {

class Tutorial_Show_Enabler : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> transformButton;
  eng::Ref<eng::SceneObject> car;

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace gb
