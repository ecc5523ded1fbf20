#pragma once
// dragRotation: turns the shown vehicle while the player drags across the object that carries
// this component (a UI image with raycastTarget, so that drags reach it).
//  - start(): `playerTransform` = `player` (the object to rotate).
//  - onDrag(event): with Δx = event.delta.x (pixels since the last drag event), rotates
//    `playerTransform` in world space by -(Δx × frame time × `speed`) degrees about the axis
//    (p.x, -p.y, 0), p being this object's current world position. Nothing happens without a
//    player, or when that axis has no length.
//  - ChangePlayer() (bound in the scene, after `player` was changed): re-reads `player`.
// Main thread.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace gb {

class dragRotation : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> player;
  float speed = 10;

  void start() override;
  void onDrag(const eng::PointerEvent& event) override;
  void ChangePlayer();

 private:
  eng::Ref<eng::SceneObject> playerTransform;
};

}  // namespace gb
