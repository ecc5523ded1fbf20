#pragma once
// CutSceneCollision: makes a scripted character fall when it walks into this trigger.
//  - onTriggerEnter(): when the entering collider's own object is tagged "lady", starts a
//    sequence that waits 1 second of scaled time and then cross-fades that object's legacy
//    Animation to the clip "falling" (default fade time). Every entry starts its own sequence.
// The character is expected to carry an Animation with a "falling" clip; when it has none, or it
// was destroyed during the wait, a line is logged and nothing plays. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class SceneObject;
}

namespace gb {

class CutSceneCollision : public eng::Component {
 public:
  static constexpr float kFallDelay = 1.0f;  // seconds of scaled time

  void onTriggerEnter(eng::Collider& other) override;

 private:
  eng::Sequence fallLater(eng::Ref<eng::SceneObject> character);
};

}  // namespace gb
