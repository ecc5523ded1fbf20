#pragma once
// MoveTowards: every frame moves its object straight towards `target`'s world position by
// speed × scaled frame time, landing exactly on it once the distance left is no more than that
// step. A negative speed moves it away instead. With no target (none set, or destroyed) it stays.
// ChangeSpeed / ChangeTarget replace the settings from scene events.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace gb {

class MoveTowards : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> target;
  float speed = 0;  // units per second

  void ChangeSpeed(float newSpeed);
  void ChangeTarget(eng::SceneObject* newTarget);

  void update() override;
};

}  // namespace gb
