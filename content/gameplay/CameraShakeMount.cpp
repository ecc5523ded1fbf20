/*
 * Zeroes the object's local pose each frame before calling DoShake, so a running shake takes the
 * centred pose.
 */
#include "content/gameplay/CameraShakeMount.h"

#include "engine/core/SceneObject.h"
#include "game/gameplay/ShakeCamera.h"

namespace content {

void CameraShakeMount::update() {
  auto* shake = gameObject().getComponent<gb::ShakeCamera>();
  if (!shake) return;
  transform().localPosition = {};
  transform().localRotation = {};
  if (shake->isShakeRunning) shake->DoShake();
}

}  // namespace content
