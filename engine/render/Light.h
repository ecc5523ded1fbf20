#pragma once
// A light of the scene. Directional lights shine along their object's forward (+Z) everywhere.
// The light joins the RenderSystem in awake() and leaves it when destroyed; it lights the frame
// while enabled on an active object.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RenderSystem;

enum class LightType { Directional };

class Light final : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1;

  void awake() override;
  void onDestroy() override;

 private:
  RenderSystem* system_ = nullptr;
};

}  // namespace eng
