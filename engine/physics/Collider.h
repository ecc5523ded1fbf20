#pragma once
// Base of the collider shapes. A collider joins the PhysicsSystem in awake() and leaves it when
// destroyed; it takes part in the simulation, trigger and collision callbacks and raycasts while
// it is enabled on an active object and not being destroyed (changes are picked up at the next
// physics step or raycast). Fields may be assigned at any time; the body is rebuilt when they
// change.
//
// The colliders of an object with a Rigidbody, and those of its descendants that have no
// Rigidbody of their own, form one compound body, Dynamic or Kinematic as the Rigidbody says;
// the colliders of any other object form a Static body of their own (moved by its transform).
// Colliders sharing an attached rigidbody never report each other.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Watched.h"
#include "engine/physics/PhysicsBackend.h"

namespace eng {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  Watched<bool, Collider> isTrigger{this, false};
  Watched<Vec3, Collider> center{this};  // in the object's space

  // The Rigidbody on this object, else on the nearest ancestor that has one; nullptr if none.
  Rigidbody* attachedRigidbody() const;
  ShapeId shapeId() const { return shapeId_; }
  // The shape in the object's space, its size and center scaled by scale (the object's lossy
  // scale).
  virtual ShapeDesc shape(Vec3 scale) const = 0;

  void awake() override;
  void onDestroy() override;

 protected:
  template <class, class>
  friend class Watched;
  // Every field's change goes through here: the body is looked at again at the next sync.
  void fieldChanged();

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  ShapeId shapeId_ = 0;
};

}  // namespace eng
