/*
 * Keeps a light registered with the render system from its awake() until it is destroyed.
 */
#include "engine/render/Light.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void Light::awake() {
  system_ = &Runtime::current().system<RenderSystem>();
  system_->add(this);
}

void Light::onDestroy() {
  if (system_) system_->remove(this);
  system_ = nullptr;
}

}  // namespace eng
