#pragma once
// What a renderer draws: one of the primitive meshes, with a material. Meshes are unit sized
// and centred on the object (box 1×1×1, sphere of diameter 1, cylinder and capsule 1 wide and
// 2 tall along Y, plane 10×10 in XZ facing +Y); the object's scale sizes them.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace eng {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane };

const char* meshKindName(MeshKind kind);

struct Material {
  Color color = Color::white();
  std::optional<Color> emission;  // glow added regardless of lighting
  std::string texture;            // a texture name the backend knows; empty: none
  friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace eng
