/*
 * Turns pointer drags into rotation of a separate object, held in a private reference that changes
 * only through start() and ChangePlayer().
 */
#include "game/menu/dragRotation.h"

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace gb {

void dragRotation::start() { playerTransform = player; }

void dragRotation::ChangePlayer() { playerTransform = player; }

void dragRotation::onDrag(const eng::PointerEvent& event) {
  eng::SceneObject* p = playerTransform.get();
  if (!p) return;
  const eng::Vec3 here = transform().position();
  const eng::Vec3 axis{here.x, -here.y, 0};
  if (axis.magnitude() < 1e-6f) return;
  // A drag of 20 pixels in a 0.02 s frame at speed 10 gives -4 degrees.
  const float angle = -(event.delta.x * eng::Time::deltaTime() * speed);
  eng::Transform& t = p->transform();
  // Normalising again keeps rounding errors from building up over many drags.
  t.setRotation((eng::Quat::angleAxis(angle, axis.normalized()) * t.rotation()).normalized());
}

}  // namespace gb
