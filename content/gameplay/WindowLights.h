#pragma once
// WindowLights: sits on the city's root and, at its first frame, lights the window bands of the
// buildings (the objects named "Windows" below it) when the scene is dark: when the ambient
// light the level set is dimmer than `darkAmbient` (mean of its red, green and blue). About
// three windows in four glow, warm or cool, the same ones on every load; in brighter scenes
// nothing changes.
#include "engine/core/Component.h"

namespace content {

class WindowLights final : public eng::Component {
 public:
  float darkAmbient = 0.15f;

  void start() override;
};

}  // namespace content
