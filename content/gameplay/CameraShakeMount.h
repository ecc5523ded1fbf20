#pragma once
// CameraShakeMount: lets a ShakeCamera shake a camera that a follow rig moves. The camera and its
// ShakeCamera sit on a child of the rig (this component's object, at the rig's origin); the rig
// places itself after every frame, carrying the child with it.
//  - update(), while the shake runs: the child goes back to the rig's origin and the shake takes
//    that pose again (DoShake while running only takes the pose), so each shaken frame is an
//    offset from where the rig stands now rather than from where it stood when the shake began.
//  - update(), with no shake running: the child rests at the rig's origin (a finished shake
//    leaves no offset behind).
// Without a ShakeCamera on its object it does nothing. Main thread.
#include "engine/core/Component.h"

namespace content {

class CameraShakeMount final : public eng::Component {
 public:
  void update() override;
};

}  // namespace content
