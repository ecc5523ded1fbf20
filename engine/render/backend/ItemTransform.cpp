/*
 * Turns an item's position, rotation and scale into the matrices, winding flag, bounding radius
 * and size used to place its mesh. describeTransform does it in one pass, taking the rotation
 * through unitOrIdentity and the mesh's dimensions from halfExtents and meshSize. Nothing is kept
 * between calls.
 */
#include "engine/render/backend/ItemTransform.h"

#include <cmath>
#include <cstddef>

namespace eng {

std::array<std::array<float, 3>, 3> rotationMatrix(Quat q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
           {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
           {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
}

// A NaN length fails the comparison too, so it also yields the identity.
Quat unitOrIdentity(Quat q) {
  const float n = std::sqrt(Quat::dot(q, q));
  return n > 1e-6f ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat::identity();
}

Vec3 halfExtents(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
    case MeshKind::Sphere:
      return {0.5f, 0.5f, 0.5f};
    case MeshKind::Capsule:
    case MeshKind::Cylinder:
      return {0.5f, 1, 0.5f};
    case MeshKind::Plane:
      return {5, 0, 5};
  }
  return {5, 5, 5};
}

Vec3 meshSize(MeshKind kind) {
  const Vec3 e = halfExtents(kind);
  // A plane's half extents {5, 0, 5} become {10, 1, 10}; the 1 keeps a division by the size
  // finite.
  auto side = [](float half) { return half > 0 ? 2 * half : 1.0f; };
  return {side(e.x), side(e.y), side(e.z)};
}

void describeTransform(const DrawItem& item, ItemTransform& out) {
  const auto r = rotationMatrix(unitOrIdentity(item.rotation));
  const float s[3] = {item.scale.x, item.scale.y, item.scale.z};
  for (int col = 0; col < 3; ++col) {
    const size_t c = static_cast<size_t>(col);
    // A flattened axis (scale 0) is taken as a tiny one: the faces across it keep their normals.
    const float inverse = 1.0f / (std::abs(s[c]) > 1e-6f ? s[c] : std::copysign(1e-6f, s[c]));
    for (int row = 0; row < 3; ++row) {
      out.model.at(row, col) = r[static_cast<size_t>(row)][c] * s[c];
      // Dividing by the scale keeps normals perpendicular to unevenly scaled faces, but leaves
      // them unnormalised.
      out.normal[c * 3 + static_cast<size_t>(row)] = r[static_cast<size_t>(row)][c] * inverse;
    }
    out.model.at(3, col) = 0;
  }
  out.model.at(0, 3) = item.position.x;
  out.model.at(1, 3) = item.position.y;
  out.model.at(2, 3) = item.position.z;
  out.model.at(3, 3) = 1;
  // Two negative axes cancel out, and a zero axis gives false.
  out.mirrored = s[0] * s[1] * s[2] < 0;
  const Vec3 e = halfExtents(item.mesh);
  const Vec3 scaled{e.x * s[0], e.y * s[1], e.z * s[2]};
  // The distance to the scaled corner: an unscaled box gives sqrt(0.75), about 0.87.
  out.radius = std::sqrt(Vec3::dot(scaled, scaled));
  const Vec3 unit = meshSize(item.mesh);
  out.size = {unit.x * std::abs(s[0]), unit.y * std::abs(s[1]), unit.z * std::abs(s[2])};
}

}  // namespace eng
