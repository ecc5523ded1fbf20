/*
 * Records velocities, forces and torques on the component and marks its body, so that
 * PhysicsSystem hands them to the backend at a later sync; movePosition() and moveRotation() write
 * the transform at once.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

void Rigidbody::fieldChanged() {
  if (system_) system_->changed(*this);
}

void Rigidbody::setVelocity(Vec3 v) {
  velocity_ = v;
  motionDirty_ = true;
  fieldChanged();
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  motionDirty_ = true;
  fieldChanged();
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  pending_.push_back({force, mode, false});
  fieldChanged();
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
  pending_.push_back({torque, mode, true});
  fieldChanged();
}

void Rigidbody::movePosition(Vec3 position) { transform().setPosition(position); }
void Rigidbody::moveRotation(Quat rotation) { transform().setRotation(rotation); }

void Rigidbody::awake() {
  system_ = &Runtime::current().system<PhysicsSystem>();
  system_->add(this);
}

void Rigidbody::onDestroy() {
  // The system clears this pointer when it is reset or destroyed first, so there may be nothing
  // left to leave.
  if (system_) system_->remove(this);
  system_ = nullptr;
}

}  // namespace eng
