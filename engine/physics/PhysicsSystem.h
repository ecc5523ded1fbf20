#pragma once
// Physics of one run: the bodies of the loaded scenes' colliders and rigidbodies, trigger and
// collision callbacks, raycasts, and the backend that simulates (null by default; see
// NullPhysicsBackend.h for what it does and does not do).
//
// Step contract (fixedStep, once per fixed step of scaled time, after the fixedUpdate hooks):
//  1. bodies are brought in line with the scene: built, rebuilt or dropped as colliders change,
//     transforms pushed in, velocities set and forces queued since the last step applied;
//  2. the backend steps;
//  3. dynamic bodies' poses are written to their transforms, velocities to their Rigidbody;
//  4. the backend's current trigger overlaps are diffed against the previous step's:
//     onTriggerEnter for new pairs, onTriggerStay for pairs that were already there (once per
//     step, never on the step of the enter), onTriggerExit for pairs that ended (one side left,
//     was disabled, deactivated or is being destroyed);
//  5. likewise for contacts: onCollisionEnter for new pairs.
// Each callback goes to both sides: to the components of the collider's object and of its
// attached rigidbody's object (when that is another one) that override the hook — disabled
// components included, as on a phone engine, but not components being destroyed or of inactive
// objects — each through the World's exception guard.
// A collider removed at the end of a frame (destroyed, or its scene unloaded) ends its pairs
// then: the other side gets onTriggerExit at that moment.
// Restart contract: reset() drops every body and pair and puts gravity back to its default.
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsBackend.h"

namespace eng {

class Collider;
class Component;
class Rigidbody;
class SceneObject;

class PhysicsSystem final : public System {
 public:
  static constexpr Vec3 kDefaultGravity{0, -9.81f, 0};

  PhysicsSystem();
  ~PhysicsSystem() override;

  // Bodies move to the new backend at the next step.
  void setBackend(std::unique_ptr<PhysicsBackend> backend);
  PhysicsBackend& backend() { return *backend_; }

  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);

  // The nearest collider the ray enters within maxDistance, as the scene is now (inside a
  // QueryBatch: as it was at the batch's first query). A zero direction or a distance that is not
  // positive hits nothing.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               QueryTriggers triggers = QueryTriggers::Collide);

  // Open around several queries that change nothing in the scene between them: the bodies are
  // brought in line with the scene once, at the first query, instead of at each. Batches nest;
  // the scene is looked at again after the outermost one closes.
  class QueryBatch {
   public:
    QueryBatch();
    ~QueryBatch();
    QueryBatch(const QueryBatch&) = delete;
    QueryBatch& operator=(const QueryBatch&) = delete;

   private:
    PhysicsSystem& system_;
  };

  // Trigger pairs overlapping as of the last step.
  size_t triggerPairCount() const { return triggerPairs_.size(); }

  // Called from the components' awake() and onDestroy().
  void add(Collider* c);
  void remove(Collider* c);
  void add(Rigidbody* rb);
  void remove(Rigidbody* rb);
  // Called when a field of the component changed, or (rigidbody) a velocity was set or a force
  // queued: its body is looked at again at the next sync.
  void changed(const Collider& c);
  void changed(const Rigidbody& rb);

  void fixedStep(float dt) override;
  void reset() override;

 private:
  // A live collider of a body, with what its shape was last placed from.
  struct Member {
    Collider* collider = nullptr;
    ShapeId shapeId = 0;  // the collider's when it became a member (another may reuse the address)
    bool placedOnce = false;
    uint64_t stamp = 0;       // the collider's transform's world stamp
    uint64_t ownerStamp = 0;  // the body's transform's world stamp
    ShapeDesc raw;            // the collider's own shape()
    ShapeDesc placed;         // in the body's space
  };
  // A body is looked at in a sync only when marked: its object's transform (or an ancestor's)
  // changed since it was last read, a field of its colliders or rigidbody changed, its
  // rigidbody has motion or forces to hand over, one of the bodies it carries was marked, or
  // the world's objects and components changed (every body then).
  struct Body final : TransformWatcher {
    void transformChanged() override { system->mark(*this); }
    PhysicsSystem* system = nullptr;
    uint64_t order = 0;   // when it joined; syncs visit bodies in this order
    bool marked = false;  // in the system's marked list
    SceneObject* object = nullptr;
    std::vector<Collider*> colliders;
    Rigidbody* rigidbody = nullptr;
    BodyId id = 0;  // 0: none in the backend
    BodyKind kind = BodyKind::Static;
    std::vector<ShapeDesc> shapes;    // as given to the backend
    std::vector<ShapeDesc> gathered;  // as of the last sync
    std::vector<Member> members;      // the live colliders this body carries (when it is an owner)
    bool membersChanged = true;
    BodyParams params;
    BodyPose lastPose;                   // the transform's pose as last pushed in or written out
    Body* owner = nullptr;               // this sync's ownerOf(), nullptr while the object is not live
    Rigidbody* liveRigidbody = nullptr;  // as of the last look at who is live
    Body* nextOwner = nullptr;           // scratch of that look
    std::vector<Collider*> nextMembers;  // likewise
  };
  using PairKey = std::pair<ShapeId, ShapeId>;  // first < second
  struct Contact {
    PairKey key;
    ContactReport report;
  };

  Body& bodyOf(SceneObject* object);
  void mark(Body& b);
  void markObject(const SceneObject& object);
  void syncBody(Body& b, bool applyForces);
  bool objectLive(const Body& b) const;
  Rigidbody* liveRigidbody(const Body& b) const;
  // The body that carries b's colliders: b itself when it has a live Rigidbody, else that of
  // the nearest ancestor with one, else b (static).
  Body* ownerOf(Body& b);
  static ShapeDesc placedShape(const Collider& c, const SceneObject& owner);
  void dropIfEmpty(SceneObject* object);
  void syncIn(bool applyForces);
  void syncOut();
  void updateTriggers();
  void updateContacts();
  Collider* colliderOf(ShapeId id) const;
  bool live(const Collider* c) const;
  bool pairable(const Collider* a, const Collider* b) const;
  void endPairsOf(Collider* c);
  template <class F>
  void deliver(Collider& self, uint32_t hook, const char* hookName, F&& call);

  std::unique_ptr<PhysicsBackend> backend_;
  Vec3 gravity_ = kDefaultGravity;
  std::vector<std::unique_ptr<Body>> bodies_;  // in the order their objects joined
  std::unordered_map<SceneObject*, Body*> byObject_;
  std::unordered_map<ShapeId, Collider*> byShape_;
  std::vector<Body*> marked_;    // the bodies to look at in the next sync, in no order
  std::vector<Body*> visiting_;  // those the running sync looks at (kept for its capacity)
  uint64_t nextOrder_ = 1;
  ShapeId nextShape_ = 1;
  uint64_t seenWorldVersion_ = 0;  // the World::version() members and owners were worked out at
  bool membersDirty_ = true;       // a collider or rigidbody joined or left since
  int batchDepth_ = 0;
  bool batchSynced_ = false;           // the open batch's queries have brought the bodies in line
  std::vector<PairKey> triggerPairs_;  // sorted
  std::vector<PairKey> contactPairs_;  // sorted
};

// Facade over the current runtime's physics.
struct Physics {
  using QueryBatch = PhysicsSystem::QueryBatch;
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                      QueryTriggers triggers = QueryTriggers::Collide);
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
                      QueryTriggers triggers = QueryTriggers::Collide);
  static Vec3 gravity();
  static void setGravity(Vec3 g);
};

}  // namespace eng
