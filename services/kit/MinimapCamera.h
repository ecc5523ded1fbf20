#pragma once
// MinimapCamera: keeps its object above a target, looking straight down, so that a Camera on the
// same object shows the ground around the target from above (typically drawn into a corner of the
// screen over the main view, see create()).
//
// Contract:
//  - After every frame (lateUpdate, once the target has moved) the object is placed at the
//    target's world X and Z and at the target's Y plus `height`, and turned to look straight down
//    with world +Z at the top of its image; with rotateWithTarget the image turns with the
//    target's heading instead, so that the target's forward is up.
//  - With no target (none set, or destroyed) the object stays where it is.
// Main thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
class Camera;
}  // namespace eng

namespace services::kit {

class MinimapCamera final : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> target;
  float height = 40;
  bool rotateWithTarget = false;

  // An object carrying a Camera drawn after the main one (depth 10) into `viewport` (fractions of
  // the screen, top-left origin), and a MinimapCamera following `target` (which may be none).
  static MinimapCamera* create(const std::string& name, eng::SceneObject* target,
                               eng::Rect viewport = {0.75f, 0.02f, 0.23f, 0.3f}, float height = 40);

  // Places the object at once, as lateUpdate does.
  void follow();
  void lateUpdate() override;
};

}  // namespace services::kit
