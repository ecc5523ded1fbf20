#pragma once
// The simulating physics backend: rigid-body dynamics, collision response and exact shape tests.
//
// What a caller may rely on beyond PhysicsBackend's contract:
//  - Dynamic bodies fall under gravity (unless useGravity is off), collide with every solid shape
//    of other bodies, sleep when at rest and wake on any force, torque, velocity or pose set, and
//    when a body they rest on moves by its transform or goes.
//    Their centre of mass is the volume centroid of their solid shapes; their inertia that of
//    those shapes. Drag damps velocity by about 1 / (1 + drag × dt) per step.
//  - Kinematic bodies move to the pose set before a step during that step, with the velocity
//    that takes them there, so they push dynamic bodies out of their way and never sleep.
//  - Constraints freeze position along world axes and rotation about world axes.
//  - triggerOverlaps tests every trigger shape against the world on the current poses (touching
//    counts), so an overlap begins and ends on the very step the shapes meet or part.
//  - contacts reports pairs whose surfaces are within a few millimetres after the step, with the
//    deepest point of each pair; relativeVelocity uses the dynamic bodies' velocities from before
//    the step (the speed of the impact, not what was left after it).
//  - Raycasts hit boxes, spheres and capsules, rotated or not, to within a millimetre.
#include <memory>

#include "engine/physics/PhysicsBackend.h"

namespace eng {

class BulletPhysicsBackend final : public PhysicsBackend {
 public:
  BulletPhysicsBackend();
  ~BulletPhysicsBackend() override;

  BodyId createBody(const BodyDesc& desc) override;
  void destroyBody(BodyId body) override;
  void setParams(BodyId body, const BodyParams& params) override;
  void setPose(BodyId body, const BodyPose& pose) override;
  void setMotion(BodyId body, const BodyMotion& motion) override;
  void addForce(BodyId body, Vec3 force, ForceMode mode) override;
  void addTorque(BodyId body, Vec3 torque, ForceMode mode) override;
  void setGravity(Vec3 gravity) override;
  void step(float dt) override;
  BodyPose pose(BodyId body) const override;
  BodyMotion motion(BodyId body) const override;
  void triggerOverlaps(std::vector<ShapePair>& out) override;
  void contacts(std::vector<ContactReport>& out) override;
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers, RayHitReport& hit) override;
  void clear() override;

  size_t bodyCount() const;
  // Dynamic bodies asleep: at rest, not simulated until something wakes them.
  size_t sleepingCount() const;

 private:
  struct Impl;
  struct RayWalk;  // one ray's walk through the broadphase and the shapes it meets
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
