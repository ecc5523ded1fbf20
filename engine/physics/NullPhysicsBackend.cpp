/*
 * Keeps bodies in a map, moves the dynamic ones in step(), and answers overlap, contact and ray
 * queries with shape tests. Queries work on a cache: broadphase() places every shape in the world
 * and sorts them along X, and changed() marks that stale. Forces and torques wait in a body's
 * pending list until step() uses them up. triggerOverlaps() and contacts() both take pairs from
 * forEachCandidate() and test them with overlap(), while raycast() goes through all the cached
 * shapes.
 */
#include "engine/physics/NullPhysicsBackend.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace eng {
namespace {

// Used for lengths and squared lengths alike; against a squared length it means about 0.001 units.
constexpr float kEps = 1e-6f;

Vec3 vmin(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 vmax(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
Vec3 vabs(Vec3 a) { return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}; }
float at(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
Vec3 unit(int i) { return i == 0 ? Vec3::right() : (i == 1 ? Vec3::up() : Vec3::forward()); }

Vec3 clampToBox(Vec3 p, Vec3 lo, Vec3 hi) {
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = Vec3::dot(ab, ab);
  // A sphere is stored as a segment with equal ends, which would divide by zero below.
  if (len2 < kEps) return a;
  return a + ab * std::clamp(Vec3::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Closest points c1 on [p1, q1] and c2 on [p2, q2].
void closestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
  // s and t are fractions along the first and second segment; a and e are the squared lengths.
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = Vec3::dot(d1, d1), e = Vec3::dot(d2, d2), f = Vec3::dot(d2, r);
  float s = 0, t = 0;
  // Two points, as for two spheres: s and t stay 0.
  if (a < kEps && e < kEps) {
  } else if (a < kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = Vec3::dot(d1, r);
    if (e < kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = Vec3::dot(d1, d2);
      const float denom = a * e - b * b;
      // denom nears 0 for parallel segments, where any s may serve as a start, so 0 is taken.
      // Otherwise this is the closest point to the second segment's infinite line.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // When t falls off an end, it is pinned there and s is solved again for that end. For
      // (0,0,0)-(4,0,0) and (1,1,0)-(1,3,0), s is 0.25 and t is -0.5; t becomes 0, s stays 0.25,
      // and the points are (1,0,0) and (1,1,0).
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

bool boxesOverlap(Vec3 alo, Vec3 ahi, Vec3 blo, Vec3 bhi) {
  return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z &&
         blo.z <= ahi.z;
}

// Nearest entering hit of a ray (unit direction) on a sphere whose inside does not hold the origin.
bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t, Vec3& n) {
  const Vec3 m = o - c;
  const float b = Vec3::dot(m, d);
  const float cc = Vec3::dot(m, m) - r * r;
  // cc <= 0 means the origin is inside or on the sphere; b > 0 means the center lies behind the
  // origin.
  if (cc <= 0 || b > 0) return false;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  // The smaller root is the entry. From 5 units before the center of a sphere of radius 1, b = -5,
  // cc = 24 and disc = 1, so t = 4.
  t = -b - std::sqrt(disc);
  n = ((o + d * t) - c).normalized();
  return true;
}

bool rayBox(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi, float& t, Vec3& n) {
  // tmin is the latest entry into the three pairs of faces and tmax the earliest exit; the ray
  // meets the box only while tmin <= tmax.
  float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float oi = at(o, i), di = at(d, i), l = at(lo, i), h = at(hi, i);
    // The ray runs parallel to these faces, so it must already lie between them; dividing by di
    // would be meaningless.
    if (std::fabs(di) < kEps) {
      if (oi < l || oi > h) return false;
      continue;
    }
    float t1 = (l - oi) / di, t2 = (h - oi) / di;
    Vec3 face = unit(i) * -1.0f;
    // A ray going down the axis enters by the high face, so the distances swap and the normal
    // flips to face the origin.
    if (t1 > t2) {
      std::swap(t1, t2);
      face = unit(i);
    }
    if (t1 > tmin) {
      tmin = t1;
      n = face;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (tmin < 0) return false;  // the origin is inside, or the box is behind
  t = tmin;
  return true;
}

// The side of the capsule between its caps (the caps are spheres, tested apart).
bool rayCylinderSide(Vec3 o, Vec3 d, Vec3 p0, Vec3 p1, float r, float& t, Vec3& n) {
  // ab is not normalized; the quadratic is multiplied through by dd instead, which is why dd
  // appears in each coefficient.
  const Vec3 ab = p1 - p0;
  const float dd = Vec3::dot(ab, ab);
  if (dd < kEps) return false;
  const Vec3 m = o - p0;
  const float md = Vec3::dot(m, ab), nd = Vec3::dot(d, ab), mn = Vec3::dot(m, d);
  const float a = dd - nd * nd;
  // The ray runs along the axis and can enter only through a cap.
  if (std::fabs(a) < kEps) return false;
  const float k = Vec3::dot(m, m) - r * r;
  const float c = dd * k - md * md;
  const float b = dd * mn - nd * md;
  const float disc = b * b - a * c;
  if (disc < 0) return false;
  const float hit = (-b - std::sqrt(disc)) / a;
  if (hit < 0) return false;
  // Position along ab multiplied by dd, so 0 to dd spans the segment; beyond that the caps decide.
  const float s = md + hit * nd;
  if (s < 0 || s > dd) return false;
  t = hit;
  const Vec3 p = o + d * hit;
  n = (p - (p0 + ab * (s / dd))).normalized();
  return true;
}

struct Touch {
  Vec3 point;
  Vec3 normal;  // from b towards a
};

// A template because WorldShape is private to the backend and can't be named here. The normal runs
// from the box towards the round shape, and out is written only on a touch.
template <class S>
bool roundBox(const S& round, const S& box, Touch& out) {
  // The distance from a point of the segment to the box is convex along the segment.
  float lo = 0, hi = 1;
  auto dist = [&](float s) {
    const Vec3 p = round.p0 + (round.p1 - round.p0) * s;
    return (p - clampToBox(p, box.lo, box.hi)).magnitude();
  };
  // A sphere skips the search, as every point of its segment is the same.
  if ((round.p1 - round.p0).magnitude() > kEps)
    for (int i = 0; i < 40; ++i) {
      // Ternary search: each pass drops the third that cannot hold the only minimum, and 40 passes
      // shrink the range to about 1e-7 of the segment.
      const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      if (dist(m1) <= dist(m2))
        hi = m2;
      else
        lo = m1;
    }
  const Vec3 p = round.p0 + (round.p1 - round.p0) * ((lo + hi) / 2);
  const Vec3 q = clampToBox(p, box.lo, box.hi);
  const float d = (p - q).magnitude();
  if (d > round.r) return false;
  if (d > kEps) {
    out.normal = (p - q) / d;
  } else {  // the segment reaches inside: push out through the nearest face
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
      // The smallest distance to a face wins: at x = 0.9 in a box from 0 to 1 on X, toHi is 0.1,
      // giving +X unless another face is nearer.
      const float toLo = at(p, i) - at(box.lo, i), toHi = at(box.hi, i) - at(p, i);
      if (toLo < best) best = toLo, out.normal = unit(i) * -1.0f;
      if (toHi < best) best = toHi, out.normal = unit(i);
    }
  }
  out.point = q;
  return true;
}

template <class S>
bool overlap(const S& a, const S& b, Touch& out) {
  // For two boxes this is the whole test; the code at the end only works out the point and normal.
  if (!boxesOverlap(a.lo, a.hi, b.lo, b.hi)) return false;
  if (a.round && b.round) {
    Vec3 ca, cb;
    closestSegmentSegment(a.p0, a.p1, b.p0, b.p1, ca, cb);
    const float d = (ca - cb).magnitude();
    if (d > a.r + b.r) return false;
    // Where the segments meet there is no direction to take, so up stands in and the normal keeps
    // unit length.
    out.normal = d > kEps ? (ca - cb) / d : Vec3::up();
    // The middle of the overlap: with both radii 1 and d = 1.5, the depth is 0.5 and the point
    // lies 0.75 from cb.
    out.point = cb + out.normal * (b.r - (a.r + b.r - d) / 2);
    return true;
  }
  if (a.round) return roundBox(a, b, out);
  if (b.round) {
    if (!roundBox(b, a, out)) return false;
    // roundBox() gave the normal from a to b, as b is the round one here; Touch wants b to a.
    out.normal = -out.normal;
    return true;
  }
  const Vec3 ilo = vmax(a.lo, b.lo), ihi = vmin(a.hi, b.hi);
  out.point = (ilo + ihi) * 0.5f;
  int axis = 0;
  // Picks the axis with the least overlap, the shortest way to part the boxes; ties keep the
  // earlier axis.
  for (int i = 1; i < 3; ++i)
    if (at(ihi, i) - at(ilo, i) < at(ihi, axis) - at(ilo, axis)) axis = i;
  // Twice the distance between the centers along the axis; only its sign matters, and 0 counts as
  // positive.
  const float side = at(a.lo, axis) + at(a.hi, axis) - at(b.lo, axis) - at(b.hi, axis);
  out.normal = unit(axis) * (side < 0 ? -1.0f : 1.0f);
  return true;
}

}  // namespace

BodyId NullPhysicsBackend::createBody(const BodyDesc& desc) {
  // Starts at 1, since 0 is not a valid id, and clear() does not restart it.
  const BodyId id = nextId_++;
  bodies_[id].desc = desc;
  changed();
  return id;
}

void NullPhysicsBackend::destroyBody(BodyId body) {
  bodies_.erase(body);
  changed();
}

void NullPhysicsBackend::clear() {
  bodies_.clear();
  changed();
}

void NullPhysicsBackend::setParams(BodyId body, const BodyParams& params) {
  // The cache stays valid, because no WorldShape field comes from the params.
  if (auto it = bodies_.find(body); it != bodies_.end()) it->second.desc.params = params;
}

void NullPhysicsBackend::setPose(BodyId body, const BodyPose& pose) {
  if (auto it = bodies_.find(body); it != bodies_.end()) it->second.desc.pose = pose;
  changed();
}

void NullPhysicsBackend::setMotion(BodyId body, const BodyMotion& motion) {
  if (auto it = bodies_.find(body); it != bodies_.end()) it->second.motion = motion;
  // WorldShape copies the velocity for contacts(), so new motion makes the cache stale.
  changed();
}

void NullPhysicsBackend::addForce(BodyId body, Vec3 force, ForceMode mode) {
  // Only queued here; an unknown id is ignored.
  if (auto it = bodies_.find(body); it != bodies_.end()) it->second.pending.push_back({force, mode, false});
}

void NullPhysicsBackend::addTorque(BodyId body, Vec3 torque, ForceMode mode) {
  if (auto it = bodies_.find(body); it != bodies_.end()) it->second.pending.push_back({torque, mode, true});
}

void NullPhysicsBackend::step(float dt) {
  changed();
  for (auto& [id, b] : bodies_) {
    if (b.desc.kind != BodyKind::Dynamic) {
      // Dropped rather than kept, so old pushes don't pile up and act if the list is read later.
      b.pending.clear();
      continue;
    }
    const BodyParams& p = b.desc.params;
    // Keeps the divisions below finite for a zero or negative mass.
    const float mass = std::max(p.mass, 1e-7f);
    for (const Push& push : b.pending) {
      Vec3 dv;
      switch (push.mode) {
        case ForceMode::Force:
          // Only Force and Acceleration scale with dt: value 10 on mass 2 with dt 0.02 adds 0.1 as
          // Force but 5 as Impulse.
          dv = push.value / mass * dt;
          break;
        case ForceMode::Acceleration:
          dv = push.value * dt;
          break;
        case ForceMode::Impulse:
          dv = push.value / mass;
          break;
        case ForceMode::VelocityChange:
          dv = push.value;
          break;
      }
      (push.torque ? b.motion.angularVelocity : b.motion.velocity) += dv;
    }
    b.pending.clear();
    Vec3& v = b.motion.velocity;
    Vec3& w = b.motion.angularVelocity;
    // Without the floor at 0, strong drag would reverse the motion: drag 100 with dt 0.02 gives a
    // factor of -1.
    v *= std::max(0.0f, 1 - p.drag * dt);
    w *= std::max(0.0f, 1 - p.angularDrag * dt);
    const uint32_t c = p.constraints;
    // Freezing comes after pushes and drag but before the move, so nothing queued this step can
    // shift a frozen axis.
    if (c & RigidbodyConstraints::FreezePositionX) v.x = 0;
    if (c & RigidbodyConstraints::FreezePositionY) v.y = 0;
    if (c & RigidbodyConstraints::FreezePositionZ) v.z = 0;
    if (c & RigidbodyConstraints::FreezeRotationX) w.x = 0;
    if (c & RigidbodyConstraints::FreezeRotationY) w.y = 0;
    if (c & RigidbodyConstraints::FreezeRotationZ) w.z = 0;
    BodyPose& pose = b.desc.pose;
    pose.position += v * dt;
    const float spin = w.magnitude();
    // A spin near zero has no usable axis. The turn is multiplied on the left because w is about
    // world axes, and normalizing stops rounding errors from building up.
    if (spin > kEps)
      pose.rotation = (Quat::angleAxis(spin * dt * math::kRad2Deg, w) * pose.rotation).normalized();
  }
}

BodyPose NullPhysicsBackend::pose(BodyId body) const {
  auto it = bodies_.find(body);
  return it == bodies_.end() ? BodyPose{} : it->second.desc.pose;
}

BodyMotion NullPhysicsBackend::motion(BodyId body) const {
  auto it = bodies_.find(body);
  return it == bodies_.end() ? BodyMotion{} : it->second.motion;
}

const NullPhysicsBackend::Broadphase& NullPhysicsBackend::broadphase() {
  // Callers get a reference into the cache, and the next rebuild overwrites its contents.
  if (cache_.valid) return cache_;
  std::vector<WorldShape>& out = cache_.shapes;
  out.clear();
  for (const auto& [id, b] : bodies_) {
    const BodyPose& pose = b.desc.pose;
    for (const ShapeDesc& s : b.desc.shapes) {
      // The values follow WorldShape's field order, so reordering the fields means reordering them
      // here.
      WorldShape w{s.id, id, b.desc.kind, s.isTrigger, s.kind != ShapeKind::Box, {},
                   {},   0,  {},          {},          b.motion.velocity};
      const Vec3 c = pose.position + pose.rotation * s.center;
      const Quat rot = pose.rotation * s.rotation;
      switch (s.kind) {
        case ShapeKind::Sphere:
          // Equal ends make a sphere a capsule of no length, so both share the same tests.
          w.p0 = w.p1 = c;
          w.r = s.radius;
          break;
        case ShapeKind::Capsule: {
          const Vec3 dir = rot * unit(std::clamp(s.axis, 0, 2));
          // Half the distance between the cap centers: height 2 and radius 0.5 give 0.5. The floor
          // at 0 covers a height below the diameter.
          const float half = std::max(0.0f, s.height / 2 - s.radius);
          w.p0 = c - dir * half;
          w.p1 = c + dir * half;
          w.r = s.radius;
          break;
        }
        case ShapeKind::Box: {
          const Vec3 h = s.halfExtents;
          // Adds up how far each rotated half edge reaches along the world axes. A unit cube
          // turned 45 degrees about Y reaches 0.707 along X instead of 0.5.
          const Vec3 e = vabs(rot * Vec3::right()) * h.x + vabs(rot * Vec3::up()) * h.y +
                         vabs(rot * Vec3::forward()) * h.z;
          w.lo = c - e;
          w.hi = c + e;
          break;
        }
      }
      if (w.round) {
        const Vec3 r{w.r, w.r, w.r};
        w.lo = vmin(w.p0, w.p1) - r;
        w.hi = vmax(w.p0, w.p1) + r;
      }
      out.push_back(w);
    }
  }
  cache_.byX.clear();
  // Pairs sort by x, then by index, so shapes with equal x keep a fixed order.
  for (uint32_t i = 0; i < out.size(); ++i) cache_.byX.emplace_back(out[i].lo.x, i);
  std::sort(cache_.byX.begin(), cache_.byX.end());
  cache_.valid = true;
  return cache_;
}

void NullPhysicsBackend::forEachCandidate(
    const std::function<void(const WorldShape&, const WorldShape&)>& f) {
  // Sweep along X: only shapes whose X ranges meet are tested further.
  const Broadphase& bp = broadphase();
  const auto& order = bp.byX;
  for (size_t i = 0; i < order.size(); ++i) {
    const WorldShape& a = bp.shapes[order[i].second];
    // The list is sorted by lowest x, so the first shape starting past a.hi.x ends the scan. If a
    // spans 0 to 2 and others start at 1, 2 and 3, only the first two are tried.
    for (size_t j = i + 1; j < order.size() && order[j].first <= a.hi.x; ++j) {
      const WorldShape& b = bp.shapes[order[j].second];
      if (a.body == b.body) continue;
      // Shapes were added in body id order, so comparing indices restores the body order that
      // sorting along X lost.
      if (order[i].second < order[j].second)
        f(a, b);
      else
        f(b, a);
    }
  }
}

void NullPhysicsBackend::triggerOverlaps(std::vector<ShapePair>& out) {
  // overlap() needs somewhere to write; the point and normal are not used for triggers.
  Touch touch;
  forEachCandidate([&](const WorldShape& a, const WorldShape& b) {
    if ((a.trigger || b.trigger) && overlap(a, b, touch)) out.push_back({a.id, b.id});
  });
}

void NullPhysicsBackend::contacts(std::vector<ContactReport>& out) {
  Touch touch;
  forEachCandidate([&](const WorldShape& a, const WorldShape& b) {
    if (a.trigger || b.trigger) return;
    // Contacts between two bodies that are not Dynamic are not reported.
    if (a.kind != BodyKind::Dynamic && b.kind != BodyKind::Dynamic) return;
    if (overlap(a, b, touch)) out.push_back({a.id, b.id, touch.point, touch.normal, b.velocity - a.velocity});
  });
}

bool NullPhysicsBackend::raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                                 RayHitReport& hit) {
  // With a unit direction, t is a distance and can be compared with maxDistance.
  const Vec3 d = direction.normalized();
  bool found = false;
  // Starting at maxDistance lets one comparison below check both range and nearness; on a tie the
  // later shape wins.
  float best = maxDistance;
  for (const WorldShape& s : broadphase().shapes) {
    if (s.trigger && !hitTriggers) continue;
    float t = 0;
    Vec3 n;
    bool ok = false;
    if (!s.round) {
      ok = rayBox(origin, d, s.lo, s.hi, t, n);
    } else if ((origin - closestOnSegment(origin, s.p0, s.p1)).magnitude() > s.r) {
      // The origin was checked against the whole capsule first: a point inside its middle can be
      // outside both cap spheres, and the ray would then falsely enter one.
      float tc;
      Vec3 nc;
      // Keeps the nearest hit among the parts. tc and nc are captured by reference, so each call
      // sees what the test in its argument has just written.
      auto keep = [&](bool hitPart) {
        if (hitPart && (!ok || tc < t)) ok = true, t = tc, n = nc;
      };
      keep(raySphere(origin, d, s.p0, s.r, tc, nc));
      if ((s.p1 - s.p0).magnitude() > kEps) {
        keep(raySphere(origin, d, s.p1, s.r, tc, nc));
        keep(rayCylinderSide(origin, d, s.p0, s.p1, s.r, tc, nc));
      }
    }
    if (ok && t <= best) {
      best = t;
      found = true;
      // hit is written only for a shape that was hit, so it keeps its old value when the result is
      // false.
      hit = RayHitReport{s.id, origin + d * t, n, t};
    }
  }
  return found;
}

}  // namespace eng
