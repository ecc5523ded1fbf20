#pragma once
// The look of a car, built of primitives under a parent (no colliders, no components: it changes
// nothing but what is drawn). The player's car and the city's traffic are the same build in their
// own colours. Laid out with the ground at the parent's origin, facing +Z, 1.8 m wide, 3.8 m long
// and about 1.4 m tall:
//   Chassis, Cabin, Roof, Windscreen, BumperF, BumperR, HeadlightL/R (glowing), TailL/R (glowing)
//   WheelFL, WheelFR, WheelRL, WheelRR   cylinders lying across the car (rest rotation (0, 0, 90)),
//                                        each with a Spoke across its face, so a turn shows
#include <array>

#include "engine/core/Math.h"

namespace eng {
class SceneObject;
}

namespace services::controller {

struct CarLookColours {
  eng::Color body{0.85f, 0.2f, 0.15f, 1};
  eng::Color cabin{0.16f, 0.2f, 0.26f, 1};
};

struct CarLook {
  eng::SceneObject* chassis = nullptr;
  std::array<eng::SceneObject*, 4> wheels{};  // front left, front right, rear left, rear right
};

inline constexpr float kCarWheelRadius = 0.35f;

CarLook buildCarLook(eng::SceneObject* parent, const CarLookColours& colours);

}  // namespace services::controller
