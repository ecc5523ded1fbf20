#pragma once
// Base of the components that put a ribbon in the frame (see StripItem in RenderBackend.h). It
// joins the RenderSystem in awake() and leaves it when destroyed; while it is enabled on an active
// object and stripPoints() holds two or more points, the frame carries them as they are when the
// frame is described (after lateUpdate).
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class RenderSystem;

class StripRenderer : public Component {
 public:
  virtual const std::vector<StripPoint>& stripPoints() const = 0;

  void awake() override;
  void onDestroy() override;

 private:
  RenderSystem* system_ = nullptr;
};

}  // namespace eng
