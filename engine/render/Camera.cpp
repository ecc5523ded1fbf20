/*
 * Registers cameras with the render system from awake() until they are destroyed, and finds the
 * main one by tag among those registered.
 */
#include "engine/render/Camera.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"

namespace eng {

Camera* Camera::main() {
  for (Camera* c : Runtime::current().system<RenderSystem>().cameras())
    if (c->isActiveAndEnabled() && c->gameObject().compareTag(kMainTag)) return c;
  return nullptr;
}

void Camera::awake() {
  system_ = &Runtime::current().system<RenderSystem>();
  system_->add(this);
}

void Camera::onDestroy() {
  // Null if awake() never ran.
  if (system_) system_->remove(this);
  system_ = nullptr;
}

}  // namespace eng
