/*
 * Provides plain value types that are passed and returned by copy, with the short arithmetic
 * inline and the longer functions declared for a source file. Quat leans on Vec3 for axes, Euler
 * angles and the vectors it rotates, and the clamped blends share math::clamp01(). Rotating and
 * inverting assume unit quaternions, so values assembled by hand should pass through normalized()
 * first.
 */
#pragma once
// Small value types for positions, rotations and colours. Angles are in degrees where the game
// sees them (Euler angles, FoV) and radians only inside these functions.
#include <cmath>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Compares exactly, component by component, so results that differ by rounding are unequal.
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }

  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // a is a copy, so the compound operator changes only that copy and the caller's vector stays as
  // it was.
  friend Vec3 operator+(Vec3 a, Vec3 b) { return a += b; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return a -= b; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return a *= s; }
  friend Vec3 operator*(float s, Vec3 a) { return a *= s; }
  // There is no check for zero: dividing by 0 gives infinities or NaN, so callers test the length
  // first, as normalized() does.
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vec3, Vec3) = default;

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 normalized() const {
    const float m = magnitude();
    // A vector too short to have a dependable direction gives zero instead of a huge or NaN
    // result. Callers such as Quat::lookRotation() detect that case by the zero length.
    return m > 1e-6f ? *this / m : Vec3{};
  }
  static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign. With the axes above, cross(up, forward) is right,
  // and swapping the two gives the opposite direction.
  static Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
  static Vec3 lerp(Vec3 a, Vec3 b, float t);  // t held within 0..1
  static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
  static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// x, y, z hold the axis times the sine of half the angle, and w the cosine. A default-made one is
// therefore the identity, not all zeros.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {}; }
  // Rotation about Z, then X, then Y (the order of the editor's Euler angles), in degrees.
  static Quat euler(Vec3 degrees);
  static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
  static Quat angleAxis(float degrees, Vec3 axis);
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  static Quat slerp(Quat a, Quat b, float t);  // t held within 0..1
  static Quat rotateTowards(Quat from, Quat to, float maxDegreesDelta);
  static float angle(Quat a, Quat b);  // degrees between two rotations
  static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

  Vec3 eulerAngles() const;  // each in [0, 360)
  // This is the conjugate, which equals the inverse only at unit length.
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;

  // a * b turns by b first and then by a, so the order matters when rotations are chained.
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Gives the same result as q * v * inverse(q) for a unit q, with two cross products. For 90
  // degrees about Y and v = forward, t is (1.414, 0, 0), t * w adds (1, 0, 0) and the last term
  // adds (0, 0, -1), leaving right.
  friend Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * q.w + Vec3::cross(u, t);
  }
  friend bool operator==(Quat, Quat) = default;
};

inline Quat Quat::normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  // Near zero length there is no rotation to recover, so the identity is returned instead of
  // dividing.
  return m > 1e-9f ? Quat{x / m, y / m, z / m, w / m} : identity();
}

struct Color {
  // The default is opaque white, the same as white().
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static Color lerp(Color a, Color b, float t);
  friend bool operator==(Color, Color) = default;
};

// An axis-aligned rectangle in pixels: x, y of the top-left corner, then width and height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // The left and top edges count as inside, the right and bottom do not, so rectangles placed side
  // by side never both claim a point. With x = 10 and width = 5, 10 is inside and 15 is not; an
  // empty rectangle contains nothing.
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  friend bool operator==(Rect, Rect) = default;
};

namespace math {
inline constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
inline constexpr float kRad2Deg = 180.0f / 3.14159265358979f;
// NaN fails both comparisons and comes back unchanged.
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// t is clamped, so this never extrapolates: lerp(2, 6, 1.5) gives 6.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float moveTowards(float current, float target, float maxDelta);
float pingPong(float t, float length);
float repeat(float t, float length);
float deltaAngle(float current, float target);  // shortest difference in degrees, in (-180, 180]
}  // namespace math

}  // namespace eng
