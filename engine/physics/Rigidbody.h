#pragma once
// A body the simulation moves. The fields are seen at the next physics step or raycast. Velocities are those
// of the last step (or the last set); forces queue until the next step and apply in it.
// The Rigidbody joins the PhysicsSystem in awake() and leaves it when destroyed; its object's
// colliders form the body (see Collider.h).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Watched.h"
#include "engine/physics/PhysicsBackend.h"

namespace eng {

class PhysicsSystem;

class Rigidbody final : public Component {
 public:
  Watched<float, Rigidbody> mass{this, 1};  // held at a small positive value when not positive
  Watched<float, Rigidbody> drag{this, 0};
  Watched<float, Rigidbody> angularDrag{this, 0.05f};
  Watched<bool, Rigidbody> useGravity{this, true};
  Watched<bool, Rigidbody> isKinematic{this, false};
  Watched<uint32_t, Rigidbody> constraints{this, RigidbodyConstraints::None};

  Vec3 velocity() const { return velocity_; }
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(Vec3 w);

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Moves the object's transform at once; the body follows at the next step.
  void movePosition(Vec3 position);
  void moveRotation(Quat rotation);

  void awake() override;
  void onDestroy() override;

 private:
  friend class PhysicsSystem;
  template <class, class>
  friend class Watched;
  void fieldChanged();
  struct Push {
    Vec3 value;
    ForceMode mode;
    bool torque;
  };
  PhysicsSystem* system_ = nullptr;
  Vec3 velocity_;
  Vec3 angularVelocity_;
  bool motionDirty_ = false;
  std::vector<Push> pending_;
};

}  // namespace eng
