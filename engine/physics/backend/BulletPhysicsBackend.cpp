#include "engine/physics/backend/BulletPhysicsBackend.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {
namespace {

constexpr float kMinSize = 1e-4f;     // smallest half extent or radius given to the library
constexpr float kTouchSlop = 0.005f;  // a solid contact this far apart still counts as touching
constexpr float kFriction = 0.6f;
constexpr int kSensor = btBroadphaseProxy::SensorTrigger;
constexpr int kAll = btBroadphaseProxy::AllFilter;
constexpr int kStatic = btBroadphaseProxy::StaticFilter;
constexpr int kKinematic = btBroadphaseProxy::KinematicFilter;

// The dispatcher's pools of contact manifolds and collision algorithms, made (and every page of
// them touched) when the world is: past them it takes more from the heap. The library's default,
// 4096 of each, is some 4 MB and a few milliseconds of page faults at every start-up; the game's
// scenes keep a handful of contacts at a time.
btDefaultCollisionConstructionInfo collisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 toGb(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(Quat q) {
  const Quat n = q.normalized();
  return {n.x, n.y, n.z, n.w};
}
Quat toGb(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }
btTransform toBt(const BodyPose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
btTransform shapeLocal(const ShapeDesc& s) { return btTransform(toBt(s.rotation), toBt(s.center)); }

float radiusOf(const ShapeDesc& s) { return std::max(s.radius, kMinSize); }
float cylinderOf(const ShapeDesc& s) { return std::max(0.0f, s.height - 2 * radiusOf(s)); }
btVector3 halfExtentsOf(const ShapeDesc& s) {
  return {std::max(s.halfExtents.x, kMinSize), std::max(s.halfExtents.y, kMinSize),
          std::max(s.halfExtents.z, kMinSize)};
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& s) {
  std::unique_ptr<btCollisionShape> shape;
  switch (s.kind) {
    case ShapeKind::Box:
      shape = std::make_unique<btBoxShape>(halfExtentsOf(s));
      break;
    case ShapeKind::Sphere:
      shape = std::make_unique<btSphereShape>(radiusOf(s));
      break;
    case ShapeKind::Capsule:
      switch (std::clamp(s.axis, 0, 2)) {
        case 0:
          shape = std::make_unique<btCapsuleShapeX>(radiusOf(s), cylinderOf(s));
          break;
        case 1:
          shape = std::make_unique<btCapsuleShape>(radiusOf(s), cylinderOf(s));
          break;
        default:
          shape = std::make_unique<btCapsuleShapeZ>(radiusOf(s), cylinderOf(s));
          break;
      }
      break;
  }
  shape->setUserIndex(static_cast<int>(s.id));
  return shape;
}

float volumeOf(const ShapeDesc& s) {
  constexpr float kPi = 3.14159265f;
  const float r = radiusOf(s);
  switch (s.kind) {
    case ShapeKind::Box: {
      const btVector3 h = halfExtentsOf(s);
      return 8 * h.x() * h.y() * h.z();
    }
    case ShapeKind::Sphere:
      return 4.0f / 3.0f * kPi * r * r * r;
    case ShapeKind::Capsule:
      return kPi * r * r * cylinderOf(s) + 4.0f / 3.0f * kPi * r * r * r;
  }
  return 0;
}

// Whether p (in the shape's own space) lies strictly inside the shape.
bool inside(const ShapeDesc& s, const btVector3& p) {
  switch (s.kind) {
    case ShapeKind::Box: {
      const btVector3 h = halfExtentsOf(s);
      return std::fabs(p.x()) < h.x() && std::fabs(p.y()) < h.y() && std::fabs(p.z()) < h.z();
    }
    case ShapeKind::Sphere:
      return p.length() < radiusOf(s);
    case ShapeKind::Capsule: {
      const int axis = std::clamp(s.axis, 0, 2);
      const float half = cylinderOf(s) / 2;
      btVector3 onAxis(0, 0, 0);  // the nearest point of the capsule's segment
      onAxis[axis] = std::clamp(p[axis], -half, half);
      return (p - onAxis).length() < radiusOf(s);
    }
  }
  return false;
}

// Per step of dt, the library damps velocity by (1 − d)^dt; this d gives 1 / (1 + drag × dt).
float dampingFor(float drag, float dt) {
  if (!(drag > 0) || !(dt > 0)) return 0;
  return std::clamp(1 - std::pow(1 / (1 + drag * dt), 1 / dt), 0.0f, 1.0f);
}

btVector3 factorFor(uint32_t constraints, uint32_t x, uint32_t y, uint32_t z) {
  return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f, constraints & z ? 0.0f : 1.0f};
}

// The shape a compound's child index stands for; 0 when there is none.
ShapeId childShapeId(const btCollisionObject* object, int index) {
  const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
  const int n = compound->getNumChildShapes();
  if (n == 0) return 0;
  if (index < 0 || index >= n) {
    if (n != 1) return 0;
    index = 0;
  }
  return static_cast<ShapeId>(compound->getChildShape(index)->getUserIndex());
}

// How far past its bounds a moving trigger's neighbours in the fixed set are looked for, so that
// the search holds for the frames it takes to move that far.
constexpr float kTriggerReach = 2.0f;

// Every proxy of a broadphase tree whose bounds meet `volume`.
void collectLeaves(const btDbvt& tree, const btDbvtVolume& volume, std::vector<btDbvtProxy*>& out) {
  struct Collect final : btDbvt::ICollide {
    std::vector<btDbvtProxy*>* out;
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<btDbvtProxy*>(leaf->data)); }
  } collect;
  collect.out = &out;
  tree.collideTV(tree.m_root, volume, collect);
}

// The library's tree broadphase, searching fewer places for new pairs where it moves a proxy:
//  - a proxy with an empty mask (a trigger, a body of triggers only) is not searched at all: the
//    pair cache would refuse every pair found;
//  - a proxy that pairs with no static or kinematic one (the kinematic and static bodies) is not
//    searched against the set of proxies that have stopped moving while no proxy there could pair
//    with it (there, only resting dynamic bodies could).
// The bounds are updated as before, so the rays and the trigger tests see every proxy where it is,
// and the pairs found, in the order found, are those of the library's full search.
struct Broadphase final : btDbvtBroadphase {
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask, btDispatcher* dispatcher) override {
    btBroadphaseProxy* proxy =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    if (mask != 0 && (group & (kStatic | kKinematic)) == 0)
      pairsWithAny.push_back(static_cast<btDbvtProxy*>(proxy));
    return proxy;
  }

  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    std::erase(pairsWithAny, static_cast<btDbvtProxy*>(proxy));
    ++fixedSetGeneration;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  }

  // Proxies that stopped moving go over to the fixed set here.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    const int fixedLeaves = m_sets[1].m_leaves;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    if (m_sets[1].m_leaves != fixedLeaves) ++fixedSetGeneration;
  }

  void setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    if (proxy->stage == STAGECOUNT) ++fixedSetGeneration;  // it leaves the fixed set
    if (proxy->m_collisionFilterMask == 0) {
      updateOnly(proxy, aabbMin, aabbMax, dispatcher);
      return;
    }
    if ((proxy->m_collisionFilterMask & (kStatic | kKinematic)) != 0 || fixedSetPairsWith(*proxy)) {
      btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
      return;
    }
    // The library searches when the proxy left the fixed set or its volume grew out of the old.
    const bool wasFixed = proxy->stage == STAGECOUNT;
    const btDbvtVolume before = proxy->leaf->volume;
    updateOnly(proxy, aabbMin, aabbMax, dispatcher);
    if (!wasFixed && !NotEqual(before, proxy->leaf->volume)) return;
    struct Collider final : btDbvt::ICollide {  // as the library's own
      btDbvtBroadphase* broadphase = nullptr;
      void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                                    static_cast<btDbvtProxy*>(b->data));
        ++broadphase->m_newpairs;
      }
    } collider;
    collider.broadphase = this;
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, collider);
  }

 private:
  void updateOnly(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                  btDispatcher* dispatcher) {
    const bool deferred = m_deferedcollide;
    m_deferedcollide = true;  // the search for pairs happens only when this is off
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = deferred;
  }

  // A proxy in the fixed set the pair cache would pair with this one.
  bool fixedSetPairsWith(const btDbvtProxy& proxy) const {
    for (const btDbvtProxy* other : pairsWithAny)
      if (other->stage == STAGECOUNT && (proxy.m_collisionFilterGroup & other->m_collisionFilterMask) != 0 &&
          (other->m_collisionFilterGroup & proxy.m_collisionFilterMask) != 0)
        return true;
    return false;
  }

  // The proxies that could pair with a static or kinematic one: neither of those, mask not empty.
  std::vector<btDbvtProxy*> pairsWithAny;

 public:
  // Changes whenever a proxy joins or leaves the fixed set (m_sets[1]) or is destroyed: the fixed
  // set's proxies and their bounds are the same while it stays.
  uint64_t fixedSetGeneration = 1;
};

}  // namespace

struct BulletPhysicsBackend::Impl {
  struct Push {
    btVector3 value;
    ForceMode mode;
    bool torque;
  };
  struct Trigger {
    ShapeId id = 0;
    std::unique_ptr<btCompoundShape> holder;  // the one shape, placed in the body's pose frame
    std::unique_ptr<btCollisionObject> object;
    // A moving trigger's neighbours in the broadphase's fixed set: the proxies there whose bounds
    // meet `reach`, as of the set's generation `nearGeneration` (0: none worked out).
    btDbvtVolume reach;
    uint64_t nearGeneration = 0;
    std::vector<btDbvtProxy*> fixedNear;
  };
  struct Body {
    BodyId id = 0;
    BodyKind kind = BodyKind::Static;
    // A static body not moved since it was made: its trigger pairs with other fixed bodies stay
    // what they were, so they are worked out once (see triggerOverlaps). Its collision objects
    // carry it in their user index 2 (1: fixed, 0: not).
    bool fixed = false;
    BodyParams params;
    BodyPose pose;           // as last set (the simulation's own for dynamic bodies)
    btVector3 com{0, 0, 0};  // centre of mass in the pose frame (dynamic bodies)
    std::vector<ShapeDesc> solidShapes;
    std::vector<std::unique_ptr<btCollisionShape>> leaves;
    std::unique_ptr<btCompoundShape> solid;  // children placed relative to the centre of mass
    std::unique_ptr<btRigidBody> rb;
    std::vector<Trigger> triggers;
    std::vector<Push> pending;
    btVector3 velocityBefore{0, 0, 0};
  };
  struct ShapeInfo {
    Body* body = nullptr;
    ShapeDesc desc;
  };

  btDefaultCollisionConfiguration config{collisionPools()};
  btCollisionDispatcher dispatcher{&config};
  Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btVector3 gravity{0, -9.81f, 0};
  std::map<BodyId, std::unique_ptr<Body>> bodies;
  // The dynamic bodies and the bodies with triggers, each in id order (the order of `bodies`):
  // what each step and each trigger test walks.
  std::vector<Body*> dynamicBodies;
  // The bodies that are not fixed, in id order: the only ones a fixed trigger is tested against.
  std::vector<Body*> movingBodies;
  std::vector<Body*> triggerBodies;
  std::unordered_map<ShapeId, ShapeInfo> shapes;
  BodyId nextId = 1;
  uint64_t fixedGeneration = 1;           // changes whenever a fixed body comes, goes or moves
  uint64_t fixedPairsGeneration = 0;      // the generation fixedPairs were worked out at
  std::vector<ShapePair> fixedPairs;      // trigger pairs between two fixed bodies
  std::vector<btDbvtProxy*> nearScratch;  // a moving trigger's neighbours in the moving set

  Impl() {
    world.setGravity(gravity);
    // Only moving objects get new bounds each step; everything else is updated where it moves.
    world.setForceUpdateAllAabbs(false);
    // A moving proxy's bounds in the tree reach a quarter of its size ahead along its motion: a
    // body that moves a little every frame (the traffic) goes back into the tree every few frames
    // instead of at each. The pairs the tree offers are checked shape by shape all the same.
    broadphase.m_prediction = 0.25f;
  }

  ~Impl() { clear(); }

  Body* find(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
  }

  Body* bodyOf(const btCollisionObject* object) const {
    return find(static_cast<BodyId>(object->getUserIndex()));
  }

  btTransform poseTransform(const Body& b) const {
    if (b.kind != BodyKind::Dynamic) return toBt(b.pose);
    return b.rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.com);
  }

  // The diagonal of the solid shapes' inertia about the centre of mass, each shape's share of
  // the mass by its volume.
  btVector3 inertiaOf(const Body& b, float mass) const {
    float total = 0;
    for (const ShapeDesc& s : b.solidShapes) total += volumeOf(s);
    if (!(total > 0)) return btVector3(1, 1, 1) * (0.1f * mass);  // a ball of radius 0.5
    btMatrix3x3 sum;
    sum.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < b.solidShapes.size(); ++i) {
      const ShapeDesc& s = b.solidShapes[i];
      const float m = mass * volumeOf(s) / total;
      btVector3 own;
      b.leaves[i]->calculateLocalInertia(m, own);
      const btMatrix3x3 r(toBt(s.rotation));
      btMatrix3x3 diag;
      diag.setValue(own.x(), 0, 0, 0, own.y(), 0, 0, 0, own.z());
      const btMatrix3x3 rotated = r * diag * r.transpose();
      const btVector3 d = toBt(s.center) - b.com;
      btMatrix3x3 shift;
      shift.setValue(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                     d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                     d.dot(d) - d.z() * d.z());
      for (int row = 0; row < 3; ++row) sum[row] += rotated[row] + shift[row] * m;
    }
    const float floor = 1e-6f * mass;
    return {std::max(sum[0][0], floor), std::max(sum[1][1], floor), std::max(sum[2][2], floor)};
  }

  void applyParams(Body& b) {
    if (b.kind != BodyKind::Dynamic) return;
    const BodyParams& p = b.params;
    const float mass = std::max(p.mass, 1e-7f);
    btRigidBody& rb = *b.rb;
    rb.setMassProps(mass, inertiaOf(b, mass));
    if (p.useGravity) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(gravity);
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
    using C = RigidbodyConstraints;
    const uint32_t c = p.constraints;
    rb.setLinearFactor(factorFor(c, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
    rb.setAngularFactor(factorFor(c, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
    rb.activate(true);
  }

  void placeTriggers(Body& b, const btTransform& t) {
    for (Trigger& tr : b.triggers) {
      tr.object->setWorldTransform(t);
      world.updateSingleAabb(tr.object.get());
    }
  }

  BodyId create(const BodyDesc& desc) {
    auto owned = std::make_unique<Body>();
    Body& b = *owned;
    b.id = nextId++;
    b.kind = desc.kind;
    b.params = desc.params;
    b.pose = desc.pose;
    for (const ShapeDesc& s : desc.shapes)
      if (!s.isTrigger) b.solidShapes.push_back(s);

    if (b.kind == BodyKind::Dynamic) {
      float total = 0;
      btVector3 weighted(0, 0, 0);
      for (const ShapeDesc& s : b.solidShapes) {
        total += volumeOf(s);
        weighted += toBt(s.center) * volumeOf(s);
      }
      if (total > 0) b.com = weighted / total;
    }

    const btTransform poseT = toBt(b.pose);
    b.solid = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solidShapes.size()));
    for (const ShapeDesc& s : b.solidShapes) {
      b.leaves.push_back(makeShape(s));
      btTransform local = shapeLocal(s);
      local.setOrigin(local.getOrigin() - b.com);
      b.solid->addChildShape(local, b.leaves.back().get());
      shapes[s.id] = ShapeInfo{&b, s};
    }
    for (const ShapeDesc& s : desc.shapes) {
      if (!s.isTrigger) continue;
      b.leaves.push_back(makeShape(s));
      Trigger t;
      t.id = s.id;
      t.holder = std::make_unique<btCompoundShape>(false, 1);
      t.holder->addChildShape(shapeLocal(s), b.leaves.back().get());
      t.object = std::make_unique<btCollisionObject>();
      t.object->setCollisionShape(t.holder.get());
      t.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  btCollisionObject::CF_STATIC_OBJECT);
      t.object->setUserIndex(static_cast<int>(b.id));
      t.object->setUserIndex2(b.kind == BodyKind::Static ? 1 : 0);
      t.object->setWorldTransform(poseT);
      t.object->setActivationState(ISLAND_SLEEPING);  // bounds are updated where it moves
      // In the sensor group with an empty mask: never paired by the simulation, found only by
      // the trigger tests and the rays that ask for triggers.
      world.addCollisionObject(t.object.get(), kSensor, 0);
      shapes[s.id] = ShapeInfo{&b, s};
      b.triggers.push_back(std::move(t));
    }

    const float mass = b.kind == BodyKind::Dynamic ? std::max(b.params.mass, 1e-7f) : 0.0f;
    const btVector3 inertia = b.kind == BodyKind::Dynamic ? inertiaOf(b, mass) : btVector3(0, 0, 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.solid.get(), inertia);
    info.m_startWorldTransform = poseT * btTransform(btQuaternion::getIdentity(), b.com);
    info.m_friction = kFriction;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(static_cast<int>(b.id));
    b.fixed = b.kind == BodyKind::Static;
    b.rb->setUserIndex2(b.fixed ? 1 : 0);
    if (b.fixed) ++fixedGeneration;
    int group = btBroadphaseProxy::DefaultFilter;
    int mask = kAll;
    if (b.kind == BodyKind::Kinematic) {
      b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b.rb->setActivationState(DISABLE_DEACTIVATION);
      group = kKinematic;  // the library's default would file it with the static bodies
      mask = kAll ^ kStatic ^ kKinematic;
    } else if (b.kind == BodyKind::Static) {
      group = kStatic;
      mask = kAll ^ kStatic ^ kKinematic;
    }
    if (b.solidShapes.empty()) mask = 0;  // nothing to collide with
    if (b.kind == BodyKind::Dynamic && !b.solidShapes.empty()) {
      // Fast small bodies are swept so they do not tunnel through thin walls.
      float smallest = std::numeric_limits<float>::infinity();
      for (const ShapeDesc& s : b.solidShapes) {
        const btVector3 h = halfExtentsOf(s);
        smallest =
            std::min(smallest, s.kind == ShapeKind::Box ? std::min({h.x(), h.y(), h.z()}) : radiusOf(s));
      }
      b.rb->setCcdMotionThreshold(smallest);
      b.rb->setCcdSweptSphereRadius(smallest * 0.5f);
    }
    world.addRigidBody(b.rb.get(), group, mask);
    applyParams(b);
    // Ids only grow, so appending keeps both lists in id order.
    if (b.kind == BodyKind::Dynamic) dynamicBodies.push_back(&b);
    if (!b.fixed) movingBodies.push_back(&b);
    if (!b.triggers.empty()) triggerBodies.push_back(&b);
    bodies.emplace(b.id, std::move(owned));
    return b.id;
  }

  // Bodies resting on b go on sleeping after b moves or goes; wake them.
  void wakeTouching(const Body& b) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getBody0() == b.rb.get())
        const_cast<btCollisionObject*>(m->getBody1())->activate(true);
      else if (m->getBody1() == b.rb.get())
        const_cast<btCollisionObject*>(m->getBody0())->activate(true);
    }
  }

  void destroy(BodyId id) {
    auto it = bodies.find(id);
    if (it == bodies.end()) return;
    Body& b = *it->second;
    if (b.fixed) ++fixedGeneration;
    wakeTouching(b);
    for (Trigger& t : b.triggers) {
      world.removeCollisionObject(t.object.get());
      shapes.erase(t.id);
    }
    world.removeRigidBody(b.rb.get());
    for (const ShapeDesc& s : b.solidShapes) shapes.erase(s.id);
    std::erase(dynamicBodies, &b);
    std::erase(movingBodies, &b);
    std::erase(triggerBodies, &b);
    bodies.erase(it);
  }

  void clear() {
    while (!bodies.empty()) destroy(bodies.begin()->first);
  }

  void applyPushes(Body& b, float dt) {
    btRigidBody& rb = *b.rb;
    if (!b.pending.empty()) rb.activate(true);
    const float mass = rb.getInvMass() > 0 ? 1 / rb.getInvMass() : 0;
    for (const Push& p : b.pending) {
      if (p.torque) {
        switch (p.mode) {
          case ForceMode::Force:
            rb.applyTorque(p.value);
            break;
          case ForceMode::Acceleration:
            rb.setAngularVelocity(rb.getAngularVelocity() + p.value * dt * rb.getAngularFactor());
            break;
          case ForceMode::Impulse:
            rb.applyTorqueImpulse(p.value);
            break;
          case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + p.value * rb.getAngularFactor());
            break;
        }
      } else {
        switch (p.mode) {
          case ForceMode::Force:
            rb.applyCentralForce(p.value);
            break;
          case ForceMode::Acceleration:
            rb.applyCentralForce(p.value * mass);
            break;
          case ForceMode::Impulse:
            rb.applyCentralImpulse(p.value);
            break;
          case ForceMode::VelocityChange:
            rb.applyCentralImpulse(p.value * mass);
            break;
        }
      }
    }
    b.pending.clear();
  }

  void step(float dt) {
    for (Body* owned : dynamicBodies) {
      Body& b = *owned;
      applyPushes(b, dt);
      b.rb->setDamping(dampingFor(b.params.drag, dt), dampingFor(b.params.angularDrag, dt));
      b.velocityBefore = b.rb->getLinearVelocity();
    }
    world.stepSimulation(dt, 0);
    for (Body* owned : dynamicBodies) {
      Body& b = *owned;
      b.pose = BodyPose{toGb(poseTransform(b).getOrigin()), toGb(poseTransform(b).getRotation())};
      if (!b.triggers.empty() && b.rb->isActive()) placeTriggers(b, poseTransform(b));
    }
    // The tests that follow see the bodies where the step left them. Only dynamic bodies move in
    // a step (kinematic and static ones have had their bounds set where they were placed), so only
    // theirs are worked out again, in the world's order as the library's own update would.
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (objects[i]->isActive() && !objects[i]->isStaticOrKinematicObject())
        world.updateSingleAabb(objects[i]);
  }

  btVector3 velocityOf(const btCollisionObject* object) const {
    const Body* b = bodyOf(object);
    if (!b) return {0, 0, 0};
    if (b->kind == BodyKind::Dynamic) return b->velocityBefore;
    return b->rb->getLinearVelocity();
  }
};

BulletPhysicsBackend::BulletPhysicsBackend() : impl_(std::make_unique<Impl>()) {}
BulletPhysicsBackend::~BulletPhysicsBackend() = default;

BodyId BulletPhysicsBackend::createBody(const BodyDesc& desc) { return impl_->create(desc); }
void BulletPhysicsBackend::destroyBody(BodyId body) { impl_->destroy(body); }
void BulletPhysicsBackend::clear() { impl_->clear(); }
size_t BulletPhysicsBackend::bodyCount() const { return impl_->bodies.size(); }

size_t BulletPhysicsBackend::sleepingCount() const {
  size_t n = 0;
  for (const auto& [id, b] : impl_->bodies)
    if (b->kind == BodyKind::Dynamic && b->rb->getActivationState() == ISLAND_SLEEPING) ++n;
  return n;
}

void BulletPhysicsBackend::setParams(BodyId body, const BodyParams& params) {
  if (Impl::Body* b = impl_->find(body)) {
    b->params = params;
    impl_->applyParams(*b);
  }
}

void BulletPhysicsBackend::setPose(BodyId body, const BodyPose& pose) {
  Impl::Body* b = impl_->find(body);
  if (!b) return;
  if (b->fixed) {
    b->fixed = false;
    b->rb->setUserIndex2(0);
    for (Impl::Trigger& t : b->triggers) t.object->setUserIndex2(0);
    ++impl_->fixedGeneration;
    auto& moving = impl_->movingBodies;
    moving.insert(std::lower_bound(moving.begin(), moving.end(), b,
                                   [](const Impl::Body* x, const Impl::Body* y) { return x->id < y->id; }),
                  b);
  }
  b->pose = pose;
  const btTransform t = toBt(pose);
  btRigidBody& rb = *b->rb;
  if (b->kind == BodyKind::Kinematic) {
    rb.setWorldTransform(t);  // the step moves it there from where it was, with that velocity
  } else {
    const btTransform at = t * btTransform(btQuaternion::getIdentity(), b->com);
    rb.setWorldTransform(at);
    rb.setInterpolationWorldTransform(at);
    if (b->kind == BodyKind::Dynamic)
      rb.activate(true);
    else
      impl_->wakeTouching(*b);
  }
  impl_->world.updateSingleAabb(&rb);
  impl_->placeTriggers(*b, t);
}

void BulletPhysicsBackend::setMotion(BodyId body, const BodyMotion& motion) {
  Impl::Body* b = impl_->find(body);
  if (!b || b->kind != BodyKind::Dynamic) return;
  b->rb->setLinearVelocity(toBt(motion.velocity) * b->rb->getLinearFactor());
  b->rb->setAngularVelocity(toBt(motion.angularVelocity) * b->rb->getAngularFactor());
  b->rb->activate(true);
}

void BulletPhysicsBackend::addForce(BodyId body, Vec3 force, ForceMode mode) {
  if (Impl::Body* b = impl_->find(body); b && b->kind == BodyKind::Dynamic)
    b->pending.push_back({toBt(force), mode, false});
}

void BulletPhysicsBackend::addTorque(BodyId body, Vec3 torque, ForceMode mode) {
  if (Impl::Body* b = impl_->find(body); b && b->kind == BodyKind::Dynamic)
    b->pending.push_back({toBt(torque), mode, true});
}

void BulletPhysicsBackend::setGravity(Vec3 gravity) {
  impl_->gravity = toBt(gravity);
  for (Impl::Body* b : impl_->dynamicBodies) b->rb->activate(true);  // the library updates awake bodies only
  impl_->world.setGravity(impl_->gravity);
}

void BulletPhysicsBackend::step(float dt) {
  if (dt > 0) impl_->step(dt);
}

BodyPose BulletPhysicsBackend::pose(BodyId body) const {
  const Impl::Body* b = impl_->find(body);
  return b ? b->pose : BodyPose{};
}

BodyMotion BulletPhysicsBackend::motion(BodyId body) const {
  const Impl::Body* b = impl_->find(body);
  if (!b) return {};
  return BodyMotion{toGb(b->rb->getLinearVelocity()), toGb(b->rb->getAngularVelocity())};
}

void BulletPhysicsBackend::triggerOverlaps(std::vector<ShapePair>& out) {
  // Every shape a trigger object overlaps, but those of its own body.
  // Which others a probe looks at: every one, only fixed ones or only the others.
  enum class Others { All, Fixed, Moving };
  struct TriggerProbe final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    ShapeId shape = 0;
    std::vector<ShapePair>* out = nullptr;
    Others others = Others::All;

    TriggerProbe() {
      m_collisionFilterGroup = kSensor;
      m_collisionFilterMask = kAll;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if ((proxy->m_collisionFilterGroup & m_collisionFilterMask) == 0 ||
          other->getUserIndex() == self->getUserIndex())
        return false;
      return others == Others::All || (others == Others::Fixed) == (other->getUserIndex2() == 1);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
      const auto id = static_cast<ShapeId>(other->getCollisionShape()->getUserIndex());
      if (id != 0 && id != shape) out->push_back({shape, id});
      return 0;
    }
  };
  const size_t first = out.size();
  TriggerProbe probe;
  std::vector<btDbvtProxy*>& moving = impl_->nearScratch;
  // Two fixed bodies keep the pairs they had: those are tested again only when a fixed body came,
  // went or moved since (the tests are stateless, so the answer is the same).
  if (impl_->fixedPairsGeneration != impl_->fixedGeneration) {
    impl_->fixedPairs.clear();
    probe.out = &impl_->fixedPairs;
    probe.others = Others::Fixed;
    for (Impl::Body* b : impl_->triggerBodies) {
      if (!b->fixed) continue;
      for (Impl::Trigger& t : b->triggers) {
        probe.self = t.object.get();
        probe.shape = t.id;
        impl_->world.contactTest(t.object.get(), probe);
      }
    }
    impl_->fixedPairsGeneration = impl_->fixedGeneration;
  }
  out.insert(out.end(), impl_->fixedPairs.begin(), impl_->fixedPairs.end());
  probe.out = &out;
  // A candidate the trigger's bounds meet, tested as the library's contact test tests what its
  // search finds.
  auto test = [&](const Impl::Trigger& t, const btDbvtVolume& bounds, btCollisionObject* other) {
    auto* proxy = static_cast<btDbvtProxy*>(other->getBroadphaseHandle());
    if (proxy && other != t.object.get() && Intersect(proxy->leaf->volume, bounds) &&
        probe.needsCollision(proxy))
      impl_->world.contactPairTest(t.object.get(), other, probe);
  };
  Broadphase& broadphase = impl_->broadphase;
  for (Impl::Body* b : impl_->triggerBodies) {
    probe.others = b->fixed ? Others::Moving : Others::All;
    for (Impl::Trigger& t : b->triggers) {
      probe.self = t.object.get();
      probe.shape = t.id;
      btVector3 lo, hi;
      t.object->getCollisionShape()->getAabb(t.object->getWorldTransform(), lo, hi);
      const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
      if (b->fixed) {
        // Only the objects of bodies that are not fixed can be found.
        for (Impl::Body* m : impl_->movingBodies) {
          test(t, bounds, m->rb.get());
          for (Impl::Trigger& mt : m->triggers) test(t, bounds, mt.object.get());
        }
        continue;
      }
      // Every proxy the bounds meet, the fixed set's part of that search kept from frame to frame
      // while the trigger stays within a reach of where it was searched.
      if (t.nearGeneration != broadphase.fixedSetGeneration || !t.reach.Contain(bounds)) {
        t.reach = bounds;
        t.reach.Expand(btVector3(kTriggerReach, kTriggerReach, kTriggerReach));
        t.nearGeneration = broadphase.fixedSetGeneration;
        t.fixedNear.clear();
        collectLeaves(broadphase.m_sets[1], t.reach, t.fixedNear);
      }
      moving.clear();
      collectLeaves(broadphase.m_sets[0], bounds, moving);
      for (const std::vector<btDbvtProxy*>* near : {&t.fixedNear, &moving})
        for (btDbvtProxy* proxy : *near)
          test(t, bounds, static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
  }
  // One entry per pair, whichever side found it and however many points it had.
  for (size_t i = first; i < out.size(); ++i)
    if (out[i].a > out[i].b) std::swap(out[i].a, out[i].b);
  auto key = [](const ShapePair& p) { return (uint64_t{p.a} << 32) | p.b; };
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [&](const ShapePair& x, const ShapePair& y) { return key(x) < key(y); });
  out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                        [&](const ShapePair& x, const ShapePair& y) { return key(x) == key(y); }),
            out.end());
}

void BulletPhysicsBackend::contacts(std::vector<ContactReport>& out) {
  // The deepest point of every pair of shapes, over all the library's contact manifolds.
  std::unordered_map<uint64_t, std::pair<size_t, float>> deepest;  // pair -> (index in out, distance)
  btDispatcher& dispatcher = impl_->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!o0->hasContactResponse() || !o1->hasContactResponse()) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kTouchSlop) continue;
      const ShapeId a = childShapeId(o0, p.m_index0), b = childShapeId(o1, p.m_index1);
      if (a == 0 || b == 0) continue;
      const uint64_t key = a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
      ContactReport r{a, b, toGb((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                      toGb(p.m_normalWorldOnB.normalized()),
                      toGb(impl_->velocityOf(o1) - impl_->velocityOf(o0))};
      auto [it, fresh] = deepest.try_emplace(key, out.size(), p.getDistance());
      if (fresh) {
        out.push_back(r);
      } else if (p.getDistance() < it->second.second) {
        out[it->second.first] = r;
        it->second.second = p.getDistance();
      }
    }
  }
}

namespace {

// Where a segment from p to p + d (t from 0 to 1) enters a shape centred on the origin of its own
// space: the t and the outward normal there. False when it misses, or starts inside (no entry).
bool enterBox(const btVector3& half, const btVector3& p, const btVector3& d, float& t, btVector3& normal) {
  float enter = -std::numeric_limits<float>::infinity(), exit = std::numeric_limits<float>::infinity();
  int axis = -1;
  float side = 0;
  for (int a = 0; a < 3; ++a) {
    if (d[a] == 0) {
      if (std::fabs(p[a]) > half[a]) return false;
      continue;
    }
    const float inv = 1 / d[a];
    float near = (-half[a] - p[a]) * inv, far = (half[a] - p[a]) * inv;
    float nearSide = -1;  // the face crossed first: the −a one when going up a
    if (near > far) {
      std::swap(near, far);
      nearSide = 1;
    }
    if (near > enter) {
      enter = near;
      axis = a;
      side = nearSide;
    }
    exit = std::min(exit, far);
  }
  if (axis < 0 || enter > exit || enter < 0 || enter > 1) return false;
  t = enter;
  normal.setValue(0, 0, 0);
  normal[axis] = side;
  return true;
}

bool enterSphere(float radius, const btVector3& p, const btVector3& d, float& t, btVector3& normal) {
  const float a = d.dot(d), b = p.dot(d), c = p.dot(p) - radius * radius;
  if (!(a > 0) || c < 0) return false;  // no segment, or it starts inside
  const float disc = b * b - a * c;
  if (disc < 0) return false;
  const float enter = (-b - std::sqrt(disc)) / a;
  if (enter < 0 || enter > 1) return false;
  t = enter;
  normal = (p + d * enter).normalized();
  return true;
}

}  // namespace

// A ray through the broadphase, each object's shapes met as the library's compound ray test meets
// them (the children its tree of bounds gives, in its order), boxes and spheres worked out exactly
// and capsules by the library's own cast. A hit counts where the ray enters a shape that does not
// hold its origin, nearer than the nearest so far (a tie keeps the first found).
struct BulletPhysicsBackend::RayWalk final : btBroadphaseRayCallback {
  const Impl& impl;
  btVector3 from, to;
  int mask;
  float fraction = 1;  // of the way from `from` to `to`
  ShapeId shape = 0;
  btVector3 normal{0, 0, 0};

  RayWalk(const Impl& impl, const btVector3& from, const btVector3& to, int mask)
      : impl(impl), from(from), to(to), mask(mask) {
    const btVector3 dir = (to - from).normalized();
    for (int a = 0; a < 3; ++a) {
      m_rayDirectionInverse[a] = dir[a] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[a];
      m_signs[a] = m_rayDirectionInverse[a] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (fraction == 0) return false;
    if ((proxy->m_collisionFilterGroup & mask) == 0) return true;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    const btTransform& world = object->getWorldTransform();
    struct Leaves final : btDbvt::ICollide {
      RayWalk* walk;
      const btCollisionObject* object;
      const btCompoundShape* compound;
      const btTransform* world;
      void Process(const btDbvtNode* leaf) override {
        walk->child(*object, *compound, *world, leaf->dataAsInt);
      }
    } leaves;
    leaves.walk = this;
    leaves.object = object;
    leaves.compound = compound;
    leaves.world = &world;
    if (const btDbvt* tree = compound->getDynamicAabbTree()) {
      btDbvt::rayTest(tree->m_root, world.invXform(from), world.invXform(to), leaves);
    } else {
      for (int i = 0; i < compound->getNumChildShapes(); ++i) child(*object, *compound, world, i);
    }
    return true;
  }

  void child(const btCollisionObject& object, const btCompoundShape& compound, const btTransform& world,
             int index) {
    const btCollisionShape* leaf = compound.getChildShape(index);
    const btTransform leafWorld = world * compound.getChildTransform(index);
    const btVector3 p = leafWorld.invXform(from);
    const btVector3 d = leafWorld.invXform(to) - p;
    float t = 1;
    btVector3 n(0, 0, 0);  // in world space
    bool entered = false;
    switch (leaf->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        entered = enterBox(static_cast<const btBoxShape*>(leaf)->getHalfExtentsWithMargin(), p, d, t, n);
        n = leafWorld.getBasis() * n;
        break;
      case SPHERE_SHAPE_PROXYTYPE:
        entered = enterSphere(static_cast<const btSphereShape*>(leaf)->getRadius(), p, d, t, n);
        n = leafWorld.getBasis() * n;
        break;
      default: {
        struct Cast final : btCollisionWorld::RayResultCallback {
          btVector3 normal{0, 0, 0};  // in world space, as the library gives a convex shape's hits
          btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
            m_closestHitFraction = r.m_hitFraction;
            normal = r.m_hitNormalLocal;
            return r.m_hitFraction;
          }
        } cast;
        cast.m_closestHitFraction = fraction;
        // The default (sub-simplex) cast reports hits on rounded shapes a little short of the
        // surface; the GJK cast finds the surface itself.
        cast.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        const btCollisionObjectWrapper wrap(nullptr, leaf, &object, leafWorld, -1, index);
        btCollisionWorld::rayTestSingleInternal(btTransform(btMatrix3x3::getIdentity(), from),
                                                btTransform(btMatrix3x3::getIdentity(), to), &wrap, cast);
        entered = cast.m_closestHitFraction < fraction;
        t = cast.m_closestHitFraction;
        n = cast.normal;
        break;
      }
    }
    if (!entered || !(t < fraction)) return;
    const ShapeId id = static_cast<ShapeId>(leaf->getUserIndex());
    auto it = impl.shapes.find(id);
    if (id == 0 || it == impl.shapes.end()) return;
    // The leaf's space is the shape's own: the origin there is p.
    if (inside(it->second.desc, p)) return;
    fraction = t;
    shape = id;
    normal = n;
  }
};

bool BulletPhysicsBackend::raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                                   RayHitReport& hit) {
  const btVector3 from = toBt(origin);
  const btVector3 dir = toBt(direction.normalized());
  if (dir.length2() == 0 || !(maxDistance > 0)) return false;
  // The ray ends where the world's bounds do (an endless ray would lose all precision).
  btVector3 lo, hi;
  impl_->broadphase.getBroadphaseAabb(lo, hi);
  float reach = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const btVector3 c(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(),
                      corner & 4 ? hi.z() : lo.z());
    reach = std::max(reach, (c - from).length());
  }
  const float length = std::min(maxDistance, reach + 1);

  // The nearest shape the ray enters, skipping shapes that hold its origin.
  RayWalk walk(*impl_, from, from + dir * length, hitTriggers ? kAll : kAll ^ kSensor);
  impl_->broadphase.rayTest(walk.from, walk.to, walk);
  if (!walk.shape) return false;
  const float distance = walk.fraction * length;
  hit = RayHitReport{walk.shape, toGb(from + dir * distance), toGb(walk.normal.normalized()), distance};
  return true;
}

}  // namespace eng
