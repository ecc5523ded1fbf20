#pragma once
// The primitive meshes the window renderer draws, as plain vertex and index arrays (no GL here).
//
// Sizes, centred on the origin: box 1×1×1; sphere of diameter 1; capsule 1 wide and 2 tall along
// Y; cylinder 1 wide and 2 tall along Y, capped; plane 10×10 in XZ, one-sided, facing +Y.
// Every vertex carries a unit outward normal. Triangles are indexed so that, for vertices a, b, c,
// cross(b - a, c - a) points out of the surface: with the engine's left-handed axes (x right,
// y up, z forward) that is clockwise as a viewer outside the surface sees it.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace eng {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};
static_assert(sizeof(MeshVertex) == 6 * sizeof(float), "MeshVertex is uploaded as six packed floats");

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle, into vertices
};

inline constexpr int kMeshKindCount = static_cast<int>(MeshKind::Plane) + 1;

MeshData makePrimitiveMesh(MeshKind kind);

}  // namespace eng
