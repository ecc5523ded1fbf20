#pragma once
// What the PhysicsSystem asks of a rigid-body library. The system owns the scene side: it keeps
// one body per Rigidbody (a compound of the colliders on its object and on descendants that have
// no Rigidbody of their own) and one static body per other object with colliders, rebuilds a
// body when its collider set changes, pushes transforms and queued forces in before each step, pulls poses
// and velocities of dynamic bodies out after it, and turns the backend's *current* overlaps and
// contacts into enter/stay/exit callbacks by diffing them against the previous step. A backend
// therefore only reports what touches now; it never tracks enter or exit itself.
//
// Contract a backend keeps:
//  - Ids are the system's: ShapeId (one per collider) comes in with the shapes; BodyId comes
//    from createBody and is never 0.
//  - Shapes of one body never overlap or collide with each other.
//  - triggerOverlaps: every pair of shapes of different bodies, at least one a trigger, that
//    overlap as of the last step or pose change. contacts: every pair of solid shapes of
//    different bodies, at least one body Dynamic, that touch.
//  - raycast: the nearest shape the ray enters within maxDistance (a shape containing the
//    origin is not hit); triggers only when hitTriggers.
//  - All calls come from the main thread.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

using BodyId = uint32_t;
using ShapeId = uint32_t;

enum class ForceMode {
  Force,           // newtons, over the step: Δv = F / m × dt
  Acceleration,    // over the step, ignoring mass: Δv = a × dt
  Impulse,         // at once: Δv = J / m
  VelocityChange,  // at once, ignoring mass: Δv = v
};

struct RigidbodyConstraints {
  enum : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };
};

enum class ShapeKind { Box, Sphere, Capsule };

// One collider in its body's space (the body's position and rotation, unscaled), the objects'
// scale already applied.
struct ShapeDesc {
  ShapeId id = 0;
  ShapeKind kind = ShapeKind::Box;
  bool isTrigger = false;
  Vec3 center;
  Quat rotation;     // of the shape's axes in the body
  Vec3 halfExtents;  // box
  float radius = 0;  // sphere, capsule
  float height = 0;  // capsule, end to end (at least 2 × radius)
  int axis = 1;      // capsule: 0 X, 1 Y, 2 Z
  friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

// Static: never moves by itself (may be moved by its transform). Kinematic: moved by its
// transform only, pushes dynamic bodies. Dynamic: moved by the simulation.
enum class BodyKind { Static, Kinematic, Dynamic };

struct BodyParams {
  float mass = 1;  // > 0
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  uint32_t constraints = RigidbodyConstraints::None;
  friend bool operator==(const BodyParams&, const BodyParams&) = default;
};

struct BodyPose {
  Vec3 position;
  Quat rotation;
  friend bool operator==(const BodyPose&, const BodyPose&) = default;
};

struct BodyMotion {
  Vec3 velocity;
  Vec3 angularVelocity;  // radians per second about each world axis
};

struct BodyDesc {
  BodyKind kind = BodyKind::Static;
  std::vector<ShapeDesc> shapes;  // may be empty (a rigidbody without colliders)
  BodyParams params;
  BodyPose pose;
};

struct ShapePair {
  ShapeId a = 0, b = 0;
};

struct ContactReport {
  ShapeId a = 0, b = 0;
  Vec3 point;             // world
  Vec3 normal;            // unit, from b towards a
  Vec3 relativeVelocity;  // velocity of b minus velocity of a
};

struct RayHitReport {
  ShapeId shape = 0;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;

  virtual BodyId createBody(const BodyDesc& desc) = 0;
  virtual void destroyBody(BodyId body) = 0;
  virtual void setParams(BodyId body, const BodyParams& params) = 0;
  // Teleports a body; for a kinematic one, where the step moves it to.
  virtual void setPose(BodyId body, const BodyPose& pose) = 0;
  virtual void setMotion(BodyId body, const BodyMotion& motion) = 0;
  // Applied during the next step; ignored by static and kinematic bodies.
  virtual void addForce(BodyId body, Vec3 force, ForceMode mode) = 0;
  virtual void addTorque(BodyId body, Vec3 torque, ForceMode mode) = 0;
  virtual void setGravity(Vec3 gravity) = 0;

  virtual void step(float dt) = 0;

  virtual BodyPose pose(BodyId body) const = 0;
  virtual BodyMotion motion(BodyId body) const = 0;
  virtual void triggerOverlaps(std::vector<ShapePair>& out) = 0;
  virtual void contacts(std::vector<ContactReport>& out) = 0;
  virtual bool raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                       RayHitReport& hit) = 0;

  // Destroys every body (app restart, backend swap).
  virtual void clear() = 0;
};

}  // namespace eng
