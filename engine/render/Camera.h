#pragma once
// A viewpoint: the frame is drawn once per enabled camera of an active object, in increasing
// depth, each over the ones before it. The camera looks along its object's forward (+Z), up along
// its up, and draws into viewportRect of the screen. It joins the RenderSystem in awake() and
// leaves it when destroyed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RenderSystem;

class Camera final : public Component {
 public:
  static constexpr const char* kMainTag = "MainCamera";

  // The screen shape the game is designed for. A camera drawing the whole of a narrower screen
  // (4:3) widens its vertical field of view so that its horizontal one stays what it is at this
  // aspect; wider screens (21:9) keep the vertical one and show more at the sides.
  static constexpr float kDesignAspect = 16.0f / 9.0f;

  float fieldOfView = 60;  // vertical at the design aspect or wider, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  float depth = 0;
  // The part of the screen drawn into, as fractions of its size: x, y of the top-left corner,
  // then width and height (a minimap in the top-right corner: {0.75f, 0, 0.25f, 0.3f}). A
  // rectangle reaching past the screen is cut to it; an empty one draws nothing.
  Rect viewportRect{0, 0, 1, 1};

  // The first camera, in the order they woke, that is enabled, on an active object and tagged
  // "MainCamera"; nullptr when there is none.
  static Camera* main();

  void awake() override;
  void onDestroy() override;

 private:
  RenderSystem* system_ = nullptr;
};

}  // namespace eng
