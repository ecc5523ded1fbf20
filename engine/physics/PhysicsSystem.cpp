/*
 * Keeps one Body per scene object that has a collider or rigidbody, and mirrors those bodies into
 * a swappable simulation backend. Components register here and have their body marked when
 * something changes; syncIn() later visits the marked bodies and syncBody() pushes what differs.
 * fixedStep() then steps the backend, copies results back through syncOut() and turns reported
 * overlaps and contacts into callbacks. raycast() syncs the same way, unless an open batch already
 * has, but leaves queued forces for the next step. Shape ids tie backend reports to colliders, and
 * an id whose collider has left looks up as null.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/NullPhysicsBackend.h"
#include "engine/physics/Rigidbody.h"

namespace eng {
namespace {

using PairKey = std::pair<ShapeId, ShapeId>;

// Smaller id first, so both orders of a pair give one key: (7, 3) and (3, 7) both become {3, 7}.
PairKey keyOf(ShapeId a, ShapeId b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// Bit for bit (a -0 is not a 0 here, and a NaN is itself).
bool sameBits(const ShapeDesc& a, const ShapeDesc& b) {
  // Each member compared is floats only, with no padding: its bytes are its values.
  auto same = [](const auto& x, const auto& y) {
    // A float == would call a NaN different from itself, and a shape holding one would then count
    // as changed whenever it is placed again.
    return std::memcmp(&x, &y, sizeof x) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
  };
  return a.id == b.id && a.kind == b.kind && a.isTrigger == b.isTrigger && same(a.center, b.center) &&
         same(a.rotation, b.rotation) && same(a.halfExtents, b.halfExtents) && same(a.radius, b.radius) &&
         same(a.height, b.height) && a.axis == b.axis;
}

}  // namespace

// Starting on the null backend means backend_ can be used without a null check from here on.
PhysicsSystem::PhysicsSystem() : backend_(std::make_unique<NullPhysicsBackend>()) {
  backend_->setGravity(gravity_);
}

// Components and transforms may outlive the system, so their pointers back to it and to its bodies
// are cut first.
PhysicsSystem::~PhysicsSystem() {
  for (auto& b : bodies_) {
    for (Collider* c : b->colliders) c->system_ = nullptr;
    if (b->rigidbody) b->rigidbody->system_ = nullptr;
    b->object->transform().setWatcher(nullptr);
  }
}

void PhysicsSystem::setBackend(std::unique_ptr<PhysicsBackend> backend) {
  assert(backend && "setBackend needs a backend");
  backend_ = std::move(backend);
  backend_->setGravity(gravity_);
  // The ids belonged to the backend just replaced. Id 0 makes syncBody() create the body anew, and
  // the mark makes sure it is visited even if nothing in the scene changes.
  for (auto& b : bodies_) {  // rebuilt on the new backend at the next sync
    b->id = 0;
    mark(*b);
  }
}

void PhysicsSystem::setGravity(Vec3 g) {
  gravity_ = g;
  backend_->setGravity(g);
}

// ---- registration

PhysicsSystem::Body& PhysicsSystem::bodyOf(SceneObject* object) {
  if (auto it = byObject_.find(object); it != byObject_.end()) return *it->second;
  // Bodies are held by pointer so their addresses stay put as the vector grows; the watcher,
  // byObject_, marked_ and owner links all keep raw pointers to them.
  bodies_.push_back(std::make_unique<Body>());
  Body& b = *bodies_.back();
  b.system = this;
  b.order = nextOrder_++;
  b.object = object;
  object->transform().setWatcher(&b);
  byObject_.emplace(object, &b);
  return b;
}

void PhysicsSystem::mark(Body& b) {
  // The flag keeps a body from being listed twice, however many changes reach it between syncs.
  if (b.marked) return;
  b.marked = true;
  marked_.push_back(&b);
}

void PhysicsSystem::markObject(const SceneObject& object) {
  // The cast only serves the map lookup. An object with no body here is ignored.
  if (auto it = byObject_.find(const_cast<SceneObject*>(&object)); it != byObject_.end()) mark(*it->second);
}

void PhysicsSystem::changed(const Collider& c) { markObject(c.gameObject()); }
void PhysicsSystem::changed(const Rigidbody& rb) { markObject(rb.gameObject()); }

void PhysicsSystem::dropIfEmpty(SceneObject* object) {
  auto it = byObject_.find(object);
  if (it == byObject_.end()) return;
  Body* b = it->second;
  // The body stays as long as one collider or the rigidbody still needs it.
  if (!b->colliders.empty() || b->rigidbody) return;
  if (b->id) backend_->destroyBody(b->id);
  object->transform().setWatcher(nullptr);
  // Must happen before the body is freed below, or the next sync would visit a dangling pointer.
  if (b->marked) std::erase(marked_, b);
  byObject_.erase(it);
  std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
}

void PhysicsSystem::add(Collider* c) {
  membersDirty_ = true;
  // Ids come from a counter that reset() leaves running, so a late report for an old shape cannot
  // match a newer collider.
  c->shapeId_ = nextShape_++;
  byShape_.emplace(c->shapeId_, c);
  bodyOf(&c->gameObject()).colliders.push_back(c);
}

void PhysicsSystem::remove(Collider* c) {
  membersDirty_ = true;
  // Pairs end while the collider is still registered and its body still exists, because the exit
  // hooks run inside this call.
  endPairsOf(c);
  byShape_.erase(c->shapeId_);
  if (auto it = byObject_.find(&c->gameObject()); it != byObject_.end()) std::erase(it->second->colliders, c);
  dropIfEmpty(&c->gameObject());
}

void PhysicsSystem::add(Rigidbody* rb) {
  membersDirty_ = true;
  Body& b = bodyOf(&rb->gameObject());
  // The first rigidbody on an object wins; a later one stays without a body of its own.
  if (b.rigidbody && b.rigidbody != rb) {
    Log::write("A second Rigidbody on '" + rb->gameObject().path() + "' is ignored");
    return;
  }
  b.rigidbody = rb;
}

void PhysicsSystem::remove(Rigidbody* rb) {
  membersDirty_ = true;
  auto it = byObject_.find(&rb->gameObject());
  if (it == byObject_.end()) return;
  // A second rigidbody that was ignored in add() must not unhook the registered one when it
  // leaves.
  if (it->second->rigidbody == rb) it->second->rigidbody = nullptr;
  dropIfEmpty(&rb->gameObject());
}

Collider* PhysicsSystem::colliderOf(ShapeId id) const {
  auto it = byShape_.find(id);
  return it == byShape_.end() ? nullptr : it->second;
}

bool PhysicsSystem::live(const Collider* c) const { return c->isActiveAndEnabled(); }

// Colliders on one object or under one rigidbody never pair. When neither has a rigidbody they
// still pass here, so two static colliders pair if the backend reports them.
bool PhysicsSystem::pairable(const Collider* a, const Collider* b) const {
  if (a == b || &a->gameObject() == &b->gameObject() || !live(a) || !live(b)) return false;
  const Rigidbody* ra = a->attachedRigidbody();
  return !ra || ra != b->attachedRigidbody();
}

// ---- the step

bool PhysicsSystem::objectLive(const Body& b) const {
  return b.object->activeInHierarchy() && !b.object->destroying();
}

Rigidbody* PhysicsSystem::liveRigidbody(const Body& b) const {
  return objectLive(b) && b.rigidbody && !b.rigidbody->destroying() ? b.rigidbody : nullptr;
}

PhysicsSystem::Body* PhysicsSystem::ownerOf(Body& b) {
  if (liveRigidbody(b)) return &b;
  // The walk goes on past ancestors that have no body or whose rigidbody is not live. With a live
  // rigidbody on A only, colliders on its child B and grandchild C both ride A.
  for (SceneObject* p = b.object->parent(); p; p = p->parent()) {
    auto it = byObject_.find(p);
    if (it != byObject_.end() && liveRigidbody(*it->second)) return it->second;
  }
  return &b;
}

// The owner must be the collider's own object or an ancestor of it, as ownerOf() guarantees;
// otherwise the climb below would run off the root.
ShapeDesc PhysicsSystem::placedShape(const Collider& c, const SceneObject& owner) {
  const SceneObject& o = c.gameObject();
  ShapeDesc d = c.shape(o.transform().lossyScale());
  d.id = c.shapeId_;
  if (&o == &owner) return d;
  // Built from local transforms only, so the shape stays bit-identical while the body moves.
  Vec3 p = c.center;
  Quat r = Quat::identity();
  // Each turn carries the point from x's space into its parent's. With center (1,0,0), local scale
  // 2, local position (3,0,0) and no rotation, p becomes (5,0,0).
  for (const SceneObject* x = &o; x != &owner; x = x->parent()) {
    const Transform& t = x->transform();
    p = t.localPosition + t.localRotation * Vec3::scale(t.localScale, p);
    r = t.localRotation * r;
  }
  // A body's pose holds only position and rotation, so the owner's scale goes into the shape:
  // (5,0,0) under an owner scaled by 2 ends at (10,0,0).
  d.center = Vec3::scale(owner.transform().lossyScale(), p);
  d.rotation = r.normalized();
  return d;
}

void PhysicsSystem::syncIn(bool applyForces) {
  // Who is live and which body carries which colliders changes only with the world's objects
  // and components (or with what joined or left here); worked out again only then.
  const uint64_t worldVersion = Runtime::current().world().version();
  if (worldVersion != seenWorldVersion_ || membersDirty_) {
    seenWorldVersion_ = worldVersion;
    membersDirty_ = false;
    // Every owner is settled and every list emptied before the next loop, since a body there adds
    // to the list of another one that may come earlier or later.
    for (auto& owned : bodies_) {
      Body& b = *owned;
      b.nextMembers.clear();
      b.nextOwner = objectLive(b) ? ownerOf(b) : nullptr;
    }
    for (auto& owned : bodies_) {
      Body& b = *owned;
      if (!b.nextOwner) continue;
      for (Collider* c : b.colliders)
        if (live(c)) b.nextOwner->nextMembers.push_back(c);
    }
    // Only a body whose owner, live rigidbody or live colliders changed is looked at for this.
    for (auto& owned : bodies_) {
      Body& b = *owned;
      Rigidbody* rb = liveRigidbody(b);
      bool same = b.owner == b.nextOwner && b.liveRigidbody == rb && b.members.size() == b.nextMembers.size();
      // Order counts as well as content, and the shape id tells a new collider from an old one at
      // the same address.
      for (size_t i = 0; same && i < b.members.size(); ++i)
        same =
            b.members[i].collider == b.nextMembers[i] && b.members[i].shapeId == b.nextMembers[i]->shapeId_;
      b.owner = b.nextOwner;
      b.liveRigidbody = rb;
      if (same) continue;
      // Fresh members have placedOnce unset, so syncBody() places all of them again whatever their
      // stamps say.
      b.members.clear();
      for (Collider* c : b.nextMembers) {
        Member& m = b.members.emplace_back();
        m.collider = c;
        m.shapeId = c->shapeId_;
      }
      // Needed for removals too: a collider that left has no member to report the change.
      b.membersChanged = true;
      mark(b);
    }
  }

  // A marked body that rides another's rigidbody marks the one that carries it.
  for (size_t i = 0, n = marked_.size(); i < n; ++i)
    if (Body* owner = marked_[i]->owner; owner && owner != marked_[i]) mark(*owner);
  // visiting_ was left empty, so marks made from here on collect in marked_ for the next sync and
  // don't disturb this loop.
  visiting_.swap(marked_);
  // Marks arrive in whatever order changes happened; sorting by joining order makes the sequence
  // of backend calls independent of that.
  std::sort(visiting_.begin(), visiting_.end(),
            [](const Body* a, const Body* b) { return a->order < b->order; });
  // Cleared before any body is synced, so that a mark() made during the loop is queued again and
  // not swallowed by the flag.
  for (Body* b : visiting_) b->marked = false;
  for (Body* b : visiting_) {
    syncBody(*b, applyForces);
    // Forces a query's sync leaves queued are handed over at the next step's.
    if (!applyForces && b->rigidbody && !b->rigidbody->pending_.empty()) mark(*b);
  }
  visiting_.clear();
}

void PhysicsSystem::syncBody(Body& b, bool applyForces) {
  Rigidbody* rb = liveRigidbody(b);
  // A live rigidbody gets a body even with no colliders. Without one, a body must own itself and
  // carry at least one live collider.
  const bool wanted = b.owner == &b && (rb || !b.members.empty());
  if (!wanted) {
    if (b.id) backend_->destroyBody(b.id);
    b.id = 0;
    // Forces queued while the rigidbody is not live are dropped, so they don't all land at once
    // when it comes back.
    if (b.rigidbody) b.rigidbody->pending_.clear();
    return;
  }
  // The shapes, placed again only for colliders whose fields, transform or owner changed.
  bool shapesChanged = b.membersChanged;
  b.membersChanged = false;
  const Transform::WorldValues& bodyWorld = b.object->transform().worldValues();
  const uint64_t ownerStamp = bodyWorld.stamp;
  for (Member& m : b.members) {
    const SceneObject& co = m.collider->gameObject();
    const Transform::WorldValues& cw = &co == b.object ? bodyWorld : co.transform().worldValues();
    const uint64_t stamp = cw.stamp;
    const ShapeDesc raw = m.collider->shape(cw.scale);
    // The stamps catch a moved or rescaled transform, the raw shape catches an edited collider
    // field.
    if (m.placedOnce && m.stamp == stamp && m.ownerStamp == ownerStamp && raw == m.raw) continue;
    m.raw = raw;
    m.stamp = stamp;
    m.ownerStamp = ownerStamp;
    // Most often only the body moved: the shape stays where it was in the body's space.
    const ShapeDesc placed = placedShape(*m.collider, *b.object);
    // When a parent moves from x = 0 to x = 5 with its child colliders, the stamps differ but the
    // placed shapes come out bit-identical, so only the pose is sent below.
    if (!m.placedOnce || !sameBits(placed, m.placed)) shapesChanged = true;
    m.placed = placed;
    m.placedOnce = true;
  }
  if (shapesChanged) {
    b.gathered.clear();
    for (const Member& m : b.members) b.gathered.push_back(m.placed);
  }
  const BodyKind kind = rb ? (rb->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic) : BodyKind::Static;
  BodyParams params;
  // The mass is floored, so 0 or a negative value reaches the backend as 1e-7.
  if (rb)
    params = {std::max(rb->mass.get(), 1e-7f), rb->drag, rb->angularDrag, rb->useGravity, rb->constraints};
  const BodyPose pose{bodyWorld.position, bodyWorld.rotation};

  // A new kind or new shapes mean destroying and recreating the body. Comparing with the shapes
  // last given avoids that when a rebuilt member list yields the same ones.
  if (b.id && (kind != b.kind || (shapesChanged && b.gathered != b.shapes))) {
    backend_->destroyBody(b.id);
    b.id = 0;
  }
  if (!b.id) {
    // gathered survives between syncs, so the body can be recreated after a change of kind or
    // backend even when no shape changed.
    b.id = backend_->createBody(BodyDesc{kind, b.gathered, params, pose});
    b.kind = kind;
    b.shapes = b.gathered;
    b.params = params;
    b.lastPose = pose;
    // The description carries no velocity, so it has to be sent separately to a new body, just
    // below.
    if (rb) rb->motionDirty_ = true;
  } else {
    if (params != b.params) backend_->setParams(b.id, params);
    b.params = params;
    // After a step lastPose already equals the transform, so a body moved only by the simulation
    // is not teleported onto its own result.
    if (pose != b.lastPose) backend_->setPose(b.id, pose);
    b.lastPose = pose;
  }
  if (!rb) return;
  if (rb->motionDirty_) backend_->setMotion(b.id, BodyMotion{rb->velocity_, rb->angularVelocity_});
  rb->motionDirty_ = false;
  if (!applyForces) return;
  for (const Rigidbody::Push& p : rb->pending_) {
    if (p.torque)
      backend_->addTorque(b.id, p.value, p.mode);
    else
      backend_->addForce(b.id, p.value, p.mode);
  }
  rb->pending_.clear();
}

void PhysicsSystem::syncOut() {
  for (auto& owned : bodies_) {
    Body& b = *owned;
    // Static and kinematic bodies take their pose from the scene and are not written back.
    if (!b.id || b.kind != BodyKind::Dynamic || !b.rigidbody) continue;
    const BodyPose pose = backend_->pose(b.id);
    Transform& t = b.object->transform();
    t.setPosition(pose.position);
    t.setRotation(pose.rotation);
    // Read back from the transform, not taken from pose: going through a parent's space can round
    // the values, and the next sync would see that as a move.
    b.lastPose = {t.position(), t.rotation()};
    const BodyMotion m = backend_->motion(b.id);
    // Written straight to the fields, since setVelocity() would flag the motion as dirty and send
    // it back to the backend.
    b.rigidbody->velocity_ = m.velocity;
    b.rigidbody->angularVelocity_ = m.angularVelocity;
  }
}

template <class F>
void PhysicsSystem::deliver(Collider& self, uint32_t hook, const char* hookName, F&& call) {
  SceneObject* targets[2] = {&self.gameObject(), nullptr};
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0])
    targets[1] = &rb->gameObject();
  World& world = Runtime::current().world();
  for (SceneObject* o : targets) {
    if (!o || !o->activeInHierarchy() || o->destroying()) continue;
    // Receivers are gathered before any is called, so a component added by a hook does not get
    // this callback.
    std::vector<Component*> receivers;  // a hook may add components
    for (const auto& c : o->components())
      if (c->hooks() & hook) receivers.push_back(c.get());
    // Checked again before each call, because an earlier receiver may have destroyed or
    // deactivated this one.
    for (Component* c : receivers)
      if (!c->destroying() && c->gameObject().activeInHierarchy())
        world.guarded(c, hookName, [&] { call(*c); });
  }
}

void PhysicsSystem::updateTriggers() {
  std::vector<ShapePair> raw;
  backend_->triggerOverlaps(raw);
  std::vector<PairKey> now;
  now.reserve(raw.size());
  for (const ShapePair& p : raw) {
    Collider* a = colliderOf(p.a);
    Collider* b = colliderOf(p.b);
    // Drops reports for colliders that have left, are no longer live or now share a rigidbody; a
    // pair dropped here counts as ended.
    if (a && b && pairable(a, b)) now.push_back(keyOf(p.a, p.b));
  }
  // The set operations below need both lists sorted, and unique() only removes neighbours.
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());

  // With (1,2) and (1,3) before and (1,3) and (2,4) now, (2,4) enters, (1,3) stays and (1,2)
  // exits.
  std::vector<PairKey> entered, stayed, exited;
  std::set_difference(now.begin(), now.end(), triggerPairs_.begin(), triggerPairs_.end(),
                      std::back_inserter(entered));
  std::set_intersection(now.begin(), now.end(), triggerPairs_.begin(), triggerPairs_.end(),
                        std::back_inserter(stayed));
  std::set_difference(triggerPairs_.begin(), triggerPairs_.end(), now.begin(), now.end(),
                      std::back_inserter(exited));
  // Stored before the hooks run, so triggerPairCount() and endPairsOf() already work on this
  // step's pairs from inside a hook.
  triggerPairs_ = std::move(now);

  // Every collider named here stays allocated until the end of the frame, whatever the hooks do.
  auto both = [&](const std::vector<PairKey>& pairs, uint32_t hook, const char* name, auto method) {
    for (const PairKey& k : pairs) {
      Collider* a = colliderOf(k.first);
      Collider* b = colliderOf(k.second);
      if (!a || !b) continue;
      deliver(*a, hook, name, [&](Component& c) { (c.*method)(*b); });
      deliver(*b, hook, name, [&](Component& c) { (c.*method)(*a); });
    }
  };
  both(entered, kHookTriggerEnter, "onTriggerEnter", &Component::onTriggerEnter);
  both(stayed, kHookTriggerStay, "onTriggerStay", &Component::onTriggerStay);
  both(exited, kHookTriggerExit, "onTriggerExit", &Component::onTriggerExit);
}

void PhysicsSystem::updateContacts() {
  std::vector<ContactReport> raw;
  backend_->contacts(raw);
  std::vector<Contact> now;
  for (ContactReport r : raw) {
    Collider* a = colliderOf(r.a);
    Collider* b = colliderOf(r.b);
    if (!a || !b || !pairable(a, b)) continue;
    // Swapping the sides turns the directions around too: shapes 7 and 3 with normal (0,1,0)
    // become 3 and 7 with normal (0,-1,0).
    if (r.a > r.b) {
      std::swap(r.a, r.b);
      r.normal = -r.normal;
      r.relativeVelocity = -r.relativeVelocity;
    }
    now.push_back(Contact{{r.a, r.b}, r});
  }
  // Stable, so that among several reports for one pair the backend's first is the one unique()
  // keeps.
  std::stable_sort(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
  now.erase(
      std::unique(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
      now.end());

  std::vector<Contact> entered;
  for (const Contact& c : now)
    if (!std::binary_search(contactPairs_.begin(), contactPairs_.end(), c.key)) entered.push_back(c);
  contactPairs_.clear();
  // now is in key order, which keeps contactPairs_ sorted for the next step's binary search.
  for (const Contact& c : now) contactPairs_.push_back(c.key);

  for (const Contact& c : entered) {
    Collider* a = colliderOf(c.key.first);
    Collider* b = colliderOf(c.key.second);
    if (!a || !b) continue;
    const ContactReport& r = c.report;
    // The report is oriented for the side with the smaller id; the other side gets velocity and
    // normal negated.
    const Collision forA{b, r.relativeVelocity, r.point, r.normal};
    const Collision forB{a, -r.relativeVelocity, r.point, -r.normal};
    deliver(*a, kHookCollisionEnter, "onCollisionEnter", [&](Component& x) { x.onCollisionEnter(forA); });
    deliver(*b, kHookCollisionEnter, "onCollisionEnter", [&](Component& x) { x.onCollisionEnter(forB); });
  }
}

void PhysicsSystem::endPairsOf(Collider* c) {
  const ShapeId id = c->shapeId_;
  auto involves = [id](const PairKey& k) { return k.first == id || k.second == id; };
  // Copied out and erased before any hook runs, so a hook cannot disturb the iteration and the
  // next updateTriggers() does not report the same exits again.
  std::vector<PairKey> ended;
  std::copy_if(triggerPairs_.begin(), triggerPairs_.end(), std::back_inserter(ended), involves);
  std::erase_if(triggerPairs_, involves);
  // Contacts have no exit callback, so they are simply forgotten.
  std::erase_if(contactPairs_, involves);
  for (const PairKey& k : ended) {
    Collider* other = colliderOf(k.first == id ? k.second : k.first);
    if (!other) continue;
    deliver(*c, kHookTriggerExit, "onTriggerExit", [&](Component& x) { x.onTriggerExit(*other); });
    deliver(*other, kHookTriggerExit, "onTriggerExit", [&](Component& x) { x.onTriggerExit(*c); });
  }
}

void PhysicsSystem::fixedStep(float dt) {
  // The step moves bodies, so a batch still open must sync again at its next query.
  batchSynced_ = false;
  syncIn(true);
  backend_->step(dt);
  syncOut();
  updateTriggers();
  updateContacts();
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                            QueryTriggers triggers) {
  // Cleared first, so a miss never leaves an earlier result in hit.
  hit = RaycastHit{};
  const Vec3 dir = direction.normalized();
  // Written as a negation so that a NaN distance is refused along with 0 and negative ones;
  // infinity passes.
  if (dir.magnitude() == 0 || !(maxDistance > 0)) return false;
  if (!batchSynced_) syncIn(false);
  // Outside a batch this stays false and every query syncs; inside one, later queries skip the
  // sync.
  batchSynced_ = batchDepth_ > 0;
  RayHitReport r;
  if (!backend_->raycast(origin, dir, maxDistance, triggers == QueryTriggers::Collide, r)) return false;
  Collider* c = colliderOf(r.shape);
  if (!c) return false;
  hit = RaycastHit{c, r.point, r.normal, r.distance};
  return true;
}

void PhysicsSystem::reset() {
  for (auto& b : bodies_) {  // none should be left after teardown
    for (Collider* c : b->colliders) c->system_ = nullptr;
    if (b->rigidbody) b->rigidbody->system_ = nullptr;
  }
  backend_->clear();
  // Watchers point at the bodies freed on the next line, so they are cut first.
  for (auto& b : bodies_) b->object->transform().setWatcher(nullptr);
  bodies_.clear();
  marked_.clear();
  byObject_.clear();
  byShape_.clear();
  triggerPairs_.clear();
  contactPairs_.clear();
  membersDirty_ = true;
  batchSynced_ = false;
  // Goes through the setter so the backend gets the default as well. The backend itself is kept,
  // and batchDepth_ is left alone because open batches still count it down.
  setGravity(kDefaultGravity);
}

PhysicsSystem::QueryBatch::QueryBatch() : system_(Runtime::current().system<PhysicsSystem>()) {
  ++system_.batchDepth_;
}

PhysicsSystem::QueryBatch::~QueryBatch() {
  // Only the outermost batch ends the shared sync: with two nested, the depth goes 2, 1, 0 and the
  // flag drops at 0.
  if (--system_.batchDepth_ == 0) system_.batchSynced_ = false;
}

// ---- facade

namespace {
// Looked up at each call, so the facade follows whichever runtime is current.
PhysicsSystem& physics() { return Runtime::current().system<PhysicsSystem>(); }
}  // namespace

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                      QueryTriggers triggers) {
  return physics().raycast(origin, direction, maxDistance, hit, triggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryTriggers triggers) {
  RaycastHit hit;
  return physics().raycast(origin, direction, maxDistance, hit, triggers);
}

Vec3 Physics::gravity() { return physics().gravity(); }
void Physics::setGravity(Vec3 g) { physics().setGravity(g); }

}  // namespace eng
