/*
 * Ties a collider to the PhysicsSystem between awake() and onDestroy(), and finds its Rigidbody by
 * walking up the parents.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

Rigidbody* Collider::attachedRigidbody() const {
  // A Rigidbody being destroyed is passed over, and the search goes on upwards.
  for (SceneObject* o = &gameObject(); o; o = o->parent())
    if (Rigidbody* rb = o->getComponent<Rigidbody>(); rb && !rb->destroying()) return rb;
  return nullptr;
}

void Collider::fieldChanged() {
  // Null before awake() and after onDestroy().
  if (system_) system_->changed(*this);
}

void Collider::awake() {
  system_ = &Runtime::current().system<PhysicsSystem>();
  system_->add(this);
}

void Collider::onDestroy() {
  if (system_) system_->remove(this);
  system_ = nullptr;
}

}  // namespace eng
