/*
 * Looks up the object, transform and rigidbody behind a reported collider.
 */
#include "engine/physics/Collision.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace eng {

// The Collision accessors dereference collider unchecked, so it must be set first.
SceneObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }
Rigidbody* Collision::rigidbody() const { return collider->attachedRigidbody(); }

// A miss has no collider, so the RaycastHit accessors return nullptr.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace eng
