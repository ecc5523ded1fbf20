/*
 * Holds the longer vector, rotation, colour and scalar functions. Rotations are built from axis
 * and angle or from a direction, blended along the shorter arc, and turned back into Euler angles
 * by formulas that match the order euler() uses. The angle helpers rest on repeat(), which folds a
 * value into one period.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace eng {

Vec3 Vec3::lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * math::clamp01(t); }

Vec3 Vec3::moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  const Vec3 d = target - current;
  const float dist = d.magnitude();
  // The second test also avoids dividing by a zero distance when the step is negative.
  if (dist <= maxDistanceDelta || dist < 1e-6f) return target;
  return current + d / dist * maxDistanceDelta;
}

Quat Quat::euler(Vec3 deg) {
  const Quat qx = angleAxis(deg.x, Vec3::right());
  const Quat qy = angleAxis(deg.y, Vec3::up());
  const Quat qz = angleAxis(deg.z, Vec3::forward());
  // The rightmost factor acts first on a vector. eulerAngles() inverts exactly this product, so
  // the two have to change together.
  return qy * qx * qz;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  const Vec3 n = axis.normalized();
  const float h = degrees * math::kDeg2Rad * 0.5f;
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.normalized();
  if (f.magnitude() < 1e-6f) return identity();
  Vec3 r = Vec3::cross(up, f).normalized();
  // up is parallel to the view direction, so world forward stands in. Looking straight up with the
  // default up gives r = (-1, 0, 0).
  if (r.magnitude() < 1e-6f) r = Vec3::cross(Vec3::forward(), f).normalized();
  const Vec3 u = Vec3::cross(f, r);
  // Columns r, u, f form the rotation matrix.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times the component it takes from the square root. Picking one
  // that is well above zero keeps the division accurate; for the identity the trace is 3, s is 4
  // and w is 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
  t = math::clamp01(t);
  float d = dot(a, b);
  // b and -b are the same rotation; the one with a positive dot product lies on the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero, so a normalized linear blend replaces
  // the division.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  const float theta = std::acos(d);
  const float sa = std::sin((1 - t) * theta) / std::sin(theta);
  const float sb = std::sin(t * theta) / std::sin(theta);
  return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

float Quat::angle(Quat a, Quat b) {
  // Rounding can push the dot product past 1, where acos gives NaN. The quaternion holds half
  // angles, hence the doubling: a dot of 0.7071 means 45 degrees, so the result is 90.
  const float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
  return 2.0f * std::acos(d) * math::kRad2Deg;
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegreesDelta) {
  const float a = angle(from, to);
  // Also keeps a zero angle out of the division below. With 90 degrees to go and a limit of 30, t
  // is 1/3.
  if (a < 1e-4f) return to;
  return slerp(from, to, std::min(1.0f, maxDegreesDelta / a));
}

Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): R = Ry * Rx * Rz.
  const float sinX = 2 * (w * x - y * z);
  float ex, ey, ez;
  // Within about 0.8 degrees of straight up or down, the Y and Z turns share one axis and cannot
  // be told apart. The whole turn goes to Y, and X snaps to 90 or -90.
  if (std::fabs(sinX) >= 0.9999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * math::kRad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sinX) * math::kRad2Deg;
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * math::kRad2Deg;
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * math::kRad2Deg;
  }
  auto wrap = [](float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle would otherwise come out near 360: -0.0001 becomes 359.9999 and then
    // 0, while -90 becomes 270.
    return a >= 359.9995f ? 0.0f : a;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Color Color::lerp(Color a, Color b, float t) {
  t = math::clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

// floor() makes negatives wrap upward: -30 with length 360 gives 330. length has to be above zero;
// the clamp only absorbs rounding.
float repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float pingPong(float t, float length) {
  // One period is a rise and a fall. With length 3, t = 4 stays 4 within the period of 6 and gives
  // 3 - |4 - 3| = 2.
  t = repeat(t, length * 2);
  return length - std::fabs(t - length);
}

float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

}  // namespace math
}  // namespace eng
