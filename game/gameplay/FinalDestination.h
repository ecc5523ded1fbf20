#pragma once
// FinalDestination: a waypoint of the level's route. It keeps the next stretch hidden until the
// player reaches it.
//  - start(): deactivates `NextPath`.
//  - onTriggerEnter(): when the entering collider's own object is tagged exactly "Player" (the
//    object of that collider, not the root of its hierarchy), activates `NextPath` and then
//    deactivates its own object, so each destination fires once.
// A missing `NextPath` is logged; the destination still closes. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace gb {

class FinalDestination : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> NextPath;

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace gb
