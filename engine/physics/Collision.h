#pragma once
// What collision callbacks and raycasts report.
#include "engine/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// Passed to onCollisionEnter; valid during the call only.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  Vec3 relativeVelocity;         // the other's velocity minus the receiver's
  Vec3 point;                    // contact point, world
  Vec3 normal;                   // unit, from the other towards the receiver

  SceneObject& gameObject() const;
  Transform& transform() const;
  Rigidbody* rigidbody() const;  // the other's attached rigidbody, or nullptr
};

struct RaycastHit {
  Collider* collider = nullptr;  // nullptr when nothing was hit
  Vec3 point;
  Vec3 normal;
  float distance = 0;

  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

enum class QueryTriggers { Collide, Ignore };

}  // namespace eng
