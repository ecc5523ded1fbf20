#pragma once
// The window renderer's per-item geometry, shared by the item path and the static batches (no GL
// here): a column-major 4×4 as GL takes it, and what an item's transform gives a mesh.
#include <array>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace eng {

// Column-major 4×4, as GL takes it: m[column * 4 + row].
struct Mat4 {
  std::array<float, 16> m{};
  float& at(int row, int col) { return m[static_cast<size_t>(col) * 4 + static_cast<size_t>(row)]; }
  float at(int row, int col) const { return m[static_cast<size_t>(col) * 4 + static_cast<size_t>(row)]; }
  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row)
        r.at(row, c) = a.at(row, 0) * b.at(0, c) + a.at(row, 1) * b.at(1, c) + a.at(row, 2) * b.at(2, c) +
                       a.at(row, 3) * b.at(3, c);
    return r;
  }
};

// Row-major 3×3 rotation of a unit quaternion (the same rotation as Quat * Vec3).
std::array<std::array<float, 3>, 3> rotationMatrix(Quat q);

// q made unit length; the identity for one too short to tell a direction.
Quat unitOrIdentity(Quat q);

// What an item needs of its transform, worked out once a frame and shared by every camera.
struct ItemTransform {
  Mat4 model;                     // translation × rotation × scale
  std::array<float, 9> normal{};  // column-major rotation × scale⁻¹: model-space normals to world
  bool mirrored = false;          // an odd number of negative scale axes flips the winding
  float radius = 0;               // of a sphere about the item's position that holds its mesh
  Vec3 size;                      // metres along the mesh's own axes
};

// Half the size of each mesh along its axes (see PrimitiveMesh.h).
Vec3 halfExtents(MeshKind kind);

// The mesh's own size along its axes, for texture coordinates: 1 along an axis it is flat across.
Vec3 meshSize(MeshKind kind);

void describeTransform(const DrawItem& item, ItemTransform& out);

}  // namespace eng
