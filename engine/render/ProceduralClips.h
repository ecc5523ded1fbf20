#pragma once
// Ready-made clips for content that needs simple motion without authored curves. Each clip poses
// its object relative to a rest pose given when the clip is built (pass the object's local
// position or rotation as laid out), so a clip can be played, stopped and played again without
// drifting. They work with both Animation and Animator.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/AnimationClip.h"

namespace eng::clips {

// Up and down by `amplitude` around restPosition (local), one full swing per `period` seconds; loops.
AnimationClip bob(std::string name, Vec3 restPosition, float amplitude = 0.1f, float period = 1);

// One full turn about localAxis per `period` seconds, from restRotation; loops. A negative period
// turns the other way.
AnimationClip spin(std::string name, Quat restRotation, Vec3 localAxis = Vec3::up(), float period = 1);

// Scale swelling to restScale × (1 + amount) and back, once per `period` seconds; loops.
AnimationClip pulse(std::string name, Vec3 restScale, float amount = 0.1f, float period = 1);

// Tilts by `degrees` about localAxis over `seconds`, easing out, from restRotation, and holds
// (ClampForever).
AnimationClip lean(std::string name, Quat restRotation, Vec3 localAxis, float degrees, float seconds);

// A topple: tilts 90° about localAxis (forwards over the x axis by default) with gravity's ease-in
// over `seconds`, sinking by `drop` towards the ground, and lies still (ClampForever). Content
// names it "falling" for characters that fall.
AnimationClip fall(std::string name, Vec3 restPosition, Quat restRotation, float seconds = 0.8f,
                   Vec3 localAxis = Vec3::right(), float drop = 0);

}  // namespace eng::clips
