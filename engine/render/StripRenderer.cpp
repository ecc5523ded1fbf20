/*
 * Lists a ribbon with the RenderSystem on awake and delists it on destruction, if awake ran.
 */
#include "engine/render/StripRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void StripRenderer::awake() {
  system_ = &Runtime::current().system<RenderSystem>();
  system_->add(this);
}

void StripRenderer::onDestroy() {
  if (system_) system_->remove(this);
  system_ = nullptr;
}

}  // namespace eng
