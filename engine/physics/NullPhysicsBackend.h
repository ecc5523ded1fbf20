#pragma once
// The headless physics backend: shape tests and simple motion, no real simulation.
//
// What it does:
//  - Dynamic bodies move by their velocity each step. Forces and torques change velocity by
//    their mode (see ForceMode; torque treats the inertia as equal to the mass), drag damps
//    velocity by (1 − drag × dt), and constraints zero the frozen axes.
//  - Trigger overlaps and contacts come from shape tests run on the current poses: spheres and
//    capsules exactly; boxes as the world-aligned box that holds them (exact while a box is
//    not rotated off the world axes, larger than the box when it is). Touching counts.
//  - Raycasts against the same shapes; a box is hit on that world-aligned box.
// What it does not do: gravity (nothing would hold a body up), collision response (bodies pass
// through each other; contacts are only reported), sleeping, friction, restitution.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsBackend.h"

namespace eng {

class NullPhysicsBackend final : public PhysicsBackend {
 public:
  BodyId createBody(const BodyDesc& desc) override;
  void destroyBody(BodyId body) override;
  void setParams(BodyId body, const BodyParams& params) override;
  void setPose(BodyId body, const BodyPose& pose) override;
  void setMotion(BodyId body, const BodyMotion& motion) override;
  void addForce(BodyId body, Vec3 force, ForceMode mode) override;
  void addTorque(BodyId body, Vec3 torque, ForceMode mode) override;
  void setGravity(Vec3 gravity) override { gravity_ = gravity; }
  void step(float dt) override;
  BodyPose pose(BodyId body) const override;
  BodyMotion motion(BodyId body) const override;
  void triggerOverlaps(std::vector<ShapePair>& out) override;
  void contacts(std::vector<ContactReport>& out) override;
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers, RayHitReport& hit) override;
  void clear() override;

  size_t bodyCount() const { return bodies_.size(); }

 private:
  struct Push {
    Vec3 value;
    ForceMode mode;
    bool torque;
  };
  struct Body {
    BodyDesc desc;
    BodyMotion motion;
    std::vector<Push> pending;
  };
  struct WorldShape {
    ShapeId id;
    BodyId body;
    BodyKind kind;
    bool trigger;
    bool round;  // sphere or capsule: the points within r of [p0, p1]
    Vec3 p0, p1;
    float r = 0;
    Vec3 lo, hi;  // world-aligned bounds (for a box, the box itself)
    Vec3 velocity;
  };
  // Every shape in world space, and their order along X; built on first use after a change.
  struct Broadphase {
    std::vector<WorldShape> shapes;
    std::vector<std::pair<float, uint32_t>> byX;  // (lowest x, index into shapes)
    bool valid = false;
  };
  const Broadphase& broadphase();
  void changed() { cache_.valid = false; }
  // Calls f(a, b) once for every pair of shapes of different bodies whose bounds may meet, a
  // before b in body order.
  void forEachCandidate(const std::function<void(const WorldShape&, const WorldShape&)>& f);

  std::map<BodyId, Body> bodies_;  // in id order, so reports come in a stable order
  BodyId nextId_ = 1;
  Vec3 gravity_;
  Broadphase cache_;
};

}  // namespace eng
