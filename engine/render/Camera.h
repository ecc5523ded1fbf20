#pragma once
// A viewpoint: the frame is drawn once per enabled camera of an active object, in increasing
// depth. The camera looks along its object's forward (+Z), up along its up. It joins the
// RenderSystem in awake() and leaves it when destroyed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RenderSystem;

class Camera final : public Component {
 public:
  static constexpr const char* kMainTag = "MainCamera";

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  float depth = 0;

  // The first camera, in the order they woke, that is enabled, on an active object and tagged
  // "MainCamera"; nullptr when there is none.
  static Camera* main();

  void awake() override;
  void onDestroy() override;

 private:
  RenderSystem* system_ = nullptr;
};

}  // namespace eng
