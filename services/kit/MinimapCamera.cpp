/*
 * Builds an object with a camera and its follower, then recomputes the whole pose from the target
 * every frame, so no error builds up.
 */
#include "services/kit/MinimapCamera.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace services::kit {

MinimapCamera* MinimapCamera::create(const std::string& name, eng::SceneObject* target, eng::Rect viewport,
                                     float height) {
  eng::SceneObject* o = eng::SceneObject::create(name);
  auto* camera = o->addComponent<eng::Camera>();
  camera->viewportRect = viewport;
  camera->depth = 10;
  camera->fieldOfView = 50;
  camera->backgroundColor = {0.12f, 0.14f, 0.16f, 1};
  auto* minimap = o->addComponent<MinimapCamera>();
  minimap->target = target;
  minimap->height = height;
  // Placed now, so the first frame is right even before any lateUpdate.
  minimap->follow();
  return minimap;
}

void MinimapCamera::follow() {
  const eng::SceneObject* t = target.get();
  if (!t) return;
  const eng::Transform& tt = t->transform();
  const eng::Vec3 p = tt.position();
  transform().setPosition({p.x, p.y + height, p.z});
  float yaw = 0;
  if (rotateWithTarget) {
    const eng::Vec3 f = tt.forward();
    // A target facing straight up or down has no heading, so yaw stays 0. Otherwise forward +X
    // gives atan2(1, 0), a yaw of 90°.
    if (f.x * f.x + f.z * f.z > 1e-8f) yaw = std::atan2(f.x, f.z) * eng::math::kRad2Deg;
  }
  // Pitched 90° the camera looks down with its up along the heading.
  transform().setRotation(eng::Quat::euler(90, yaw, 0));
}

void MinimapCamera::lateUpdate() { follow(); }

}  // namespace services::kit
