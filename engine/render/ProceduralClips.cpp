/*
 * Builds ready-made clips whose callbacks set one or two parts of an object's local transform.
 * Each pose is worked out afresh from the captured rest value and t, never from the object's
 * present pose, so sampling in any order or skipping frames adds no drift. bob, spin and pulse
 * loop; lean and fall hold their end pose.
 */
#include "engine/render/ProceduralClips.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/SceneObject.h"

namespace eng::clips {
namespace {
constexpr float kTwoPi = 6.28318530718f;

// A clip of no length counts as finished, so lean and fall go straight to their end pose.
float progress(float t, float length) { return length > 0 ? math::clamp01(t / length) : 1.0f; }

// Quat::angleAxis about an axis normalized once, when the clip is built: the same arithmetic, so
// the same pose to the bit.
Quat turn(float degrees, Vec3 unitAxis) {
  // A quaternion holds half the angle: 90 degrees about +Y gives (0, 0.707, 0, 0.707). The axis
  // must have unit length, or the result is no pure rotation.
  const float h = degrees * math::kDeg2Rad * 0.5f;
  const float s = std::sin(h);
  return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(h)};
}
}  // namespace

AnimationClip bob(std::string name, Vec3 restPosition, float amplitude, float period) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = std::abs(period);
  c.wrapMode = WrapMode::Loop;
  c.sample = [restPosition, amplitude, period = c.length](SceneObject& o, float t) {
    // With amplitude 0.5 and period 2, the object is 0.5 above rest at t = 0.5 and 0.5 below at t
    // = 1.5.
    const float phase = period > 0 ? t / period : 0;
    o.transform().localPosition = restPosition + Vec3::up() * (amplitude * std::sin(kTwoPi * phase));
  };
  return c;
}

AnimationClip spin(std::string name, Quat restRotation, Vec3 localAxis, float period) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = std::abs(period);
  c.wrapMode = WrapMode::Loop;
  // The length drops the period's sign, so the direction is kept here: a negative period turns the
  // other way.
  const float full = period < 0 ? -360.0f : 360.0f;
  c.sample = [restRotation, axis = localAxis.normalized(), full, length = c.length](SceneObject& o, float t) {
    o.transform().localRotation = restRotation * turn(full * progress(t, length), axis);
  };
  return c;
}

AnimationClip pulse(std::string name, Vec3 restScale, float amount, float period) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = std::abs(period);
  c.wrapMode = WrapMode::Loop;
  c.sample = [restScale, amount, length = c.length](SceneObject& o, float t) {
    const float swell = 0.5f - 0.5f * std::cos(kTwoPi * progress(t, length));  // 0 → 1 → 0
    // An amount of 0.2 swells to 1.2 times the rest scale halfway through and returns to it.
    o.transform().localScale = restScale * (1 + amount * swell);
  };
  return c;
}

AnimationClip lean(std::string name, Quat restRotation, Vec3 localAxis, float degrees, float seconds) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = std::max(seconds, 0.0f);
  c.wrapMode = WrapMode::ClampForever;
  c.sample = [restRotation, axis = localAxis.normalized(), degrees, length = c.length](SceneObject& o,
                                                                                       float t) {
    const float p = progress(t, length);
    // Quick at first, then slowing: halfway through, a lean of 20 degrees has reached 15.
    const float eased = 1 - (1 - p) * (1 - p);
    o.transform().localRotation = restRotation * turn(degrees * eased, axis);
  };
  return c;
}

AnimationClip fall(std::string name, Vec3 restPosition, Quat restRotation, float seconds, Vec3 localAxis,
                   float drop) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = std::max(seconds, 0.0f);
  c.wrapMode = WrapMode::ClampForever;
  c.sample = [restPosition, restRotation, axis = localAxis.normalized(), drop, length = c.length](
                 SceneObject& o, float t) {
    const float p = progress(t, length);
    // Slow at first, then faster: halfway through, the object has tipped 22.5 degrees and sunk a
    // quarter of the drop.
    const float eased = p * p;
    o.transform().localRotation = restRotation * turn(90 * eased, axis);
    o.transform().localPosition = restPosition - Vec3::up() * (drop * eased);
  };
  return c;
}

}  // namespace eng::clips
