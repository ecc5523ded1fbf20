#pragma once
// SmoothFollowMainMenu: the menu camera that circles the menu's show pieces. Sits on the camera
// object and moves that object.
//  - update(): counts `switchTime` up by the frame's scaled time; once it reaches
//    `targetSwitchTime` it starts again from 0 and the next entry of `target` becomes current
//    (0, 1, 2, 0, ...).
//  - lateUpdate(): when the current target exists, eases the camera's angle about the vertical
//    axis towards the target's (the shorter way round, by `rotationDamping` × frame time of the
//    difference) and its height towards the target's height + `height` (by `heightDamping` ×
//    frame time), places it `distance` behind the target along that angle and turns it to look at
//    the target. On a switch of target the angle and the height glide over to the new one, while
//    the place behind the target follows the new target at once. An empty list or a missing
//    (destroyed or unset) current target leaves the camera where it is.
//  - switchTarget() (bound in the scene): `target`[0] becomes `extraTarget`; with an empty list,
//    `extraTarget` becomes the only entry.
// Main thread.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace gb {

class SmoothFollowMainMenu : public eng::Component {
 public:
  std::vector<eng::Ref<eng::SceneObject>> target;  // the transforms to circle, in turn
  float distance = 20;
  float height = 12;
  float heightDamping = 2;
  float rotationDamping = 3;
  float targetSwitchTime = 5;  // seconds per target
  eng::Ref<eng::SceneObject> extraTarget;

  void update() override;
  void lateUpdate() override;
  void switchTarget();

  int currentTargetIndex() const { return targetIndex; }

 private:
  int targetIndex = 0;
  float switchTime = 0;
};

}  // namespace gb
