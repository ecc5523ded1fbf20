#pragma once
// ShakeCamera: a decaying shake of its object (typically a camera), started by DoShake().
//  - DoShake(): takes the object's world position into OriginalPos and its world rotation into
//    OriginalRot, then starts the shake; a call while a shake runs takes the pose again (the
//    running shake goes on around it) and starts no second shake.
//  - The shake, once per frame while its intensity (starting at shakeIntensity) is above 0:
//    with shakePosition the object stands at OriginalPos plus a random point inside the unit
//    sphere times the intensity; with shakeRotation its rotation is OriginalRot with each of the
//    four components moved by 0.2 × a random value in ±intensity; then the intensity falls by
//    shakeDecay (the initial values give 25 frames). The first shaken pose is taken at once.
//  - When the intensity is spent the shake ends and the last shaken pose stays. When the
//    component is disabled (its object deactivated included) during a shake, the shake ends there
//    too; isShakeRunning clears either way, so a later DoShake shakes again.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"

namespace gb {

class ShakeCamera : public eng::Component {
 public:
  bool shakePosition = false;
  bool shakeRotation = false;
  float shakeIntensity = 0.5f;
  float shakeDecay = 0.02f;
  eng::Vec3 OriginalPos;
  eng::Quat OriginalRot;
  bool isShakeRunning = false;

  void DoShake();

  void onDisable() override;

 private:
  eng::Sequence ProcessShake();

  eng::SequenceHandle shake_;
};

}  // namespace gb
