#include "engine/render/backend/PrimitiveMesh.h"

#include <cassert>
#include <cmath>
#include <initializer_list>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSlices = 24;           // segments around Y of the round meshes
constexpr int kSphereStacks = 12;     // pole to pole
constexpr int kCapsuleCapStacks = 6;  // pole to equator, per end

// One ring of a surface of revolution about Y: its radius and height, and the outward normal's
// radial and vertical parts there.
struct ProfilePoint {
  float radius, y, normalRadial, normalY;
};

// Revolves a profile about Y, appending to mesh. The profile runs with the outward side on the
// left of its direction of travel in the (radius, y) half-plane (top to bottom for a closed
// solid); a ring of radius 0 is a pole and closes its band with one triangle per slice.
void lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile) {
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j < kSlices; ++j) {
      const float theta = 2 * kPi * static_cast<float>(j) / kSlices;
      const float c = std::cos(theta), s = std::sin(theta);
      mesh.vertices.push_back({{p.radius * c, p.y, p.radius * s},
                               Vec3{p.normalRadial * c, p.normalY, p.normalRadial * s}.normalized()});
    }
  }
  const auto at = [&](size_t ring, int slice) {
    return base + static_cast<uint32_t>(ring * kSlices + static_cast<size_t>(slice % kSlices));
  };
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int j = 0; j < kSlices; ++j) {
      const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      if (profile[i].radius > 0) mesh.indices.insert(mesh.indices.end(), {a, d, c});
      if (profile[i + 1].radius > 0) mesh.indices.insert(mesh.indices.end(), {a, c, b});
    }
  }
}

// A half-circle of radius r from the top pole down to the bottom one, split at the equator: the
// upper half raised by lift, the lower half lowered by it (a capsule; lift 0 gives a sphere).
std::vector<ProfilePoint> roundProfile(float r, float lift, int stacksPerHalf) {
  std::vector<ProfilePoint> profile;
  for (int half = 0; half < 2; ++half) {
    const float offset = half == 0 ? lift : -lift;
    for (int i = 0; i <= stacksPerHalf; ++i) {
      if (half == 1 && i == 0 && lift == 0) continue;  // a sphere shares its equator
      const float phi = kPi / 2 - kPi * static_cast<float>(half * stacksPerHalf + i) /
                                      static_cast<float>(2 * stacksPerHalf);
      const float nr = std::cos(phi);
      const float ny = std::sin(phi);
      const bool pole = (half == 0 && i == 0) || (half == 1 && i == stacksPerHalf);
      profile.push_back({pole ? 0 : r * nr, r * ny + offset, pole ? 0 : nr, ny});
    }
  }
  return profile;
}

// A flat quad facing normal: corners centre ± u/2 ± v/2, with cross(u, v) along normal.
void quad(MeshData& mesh, Vec3 centre, Vec3 u, Vec3 v, Vec3 normal) {
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (Vec3 corner : {centre - u * 0.5f - v * 0.5f, centre + u * 0.5f - v * 0.5f,
                      centre + u * 0.5f + v * 0.5f, centre - u * 0.5f + v * 0.5f})
    mesh.vertices.push_back({corner, normal});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData box() {
  MeshData mesh;
  const Vec3 x = Vec3::right(), y = Vec3::up(), z = Vec3::forward();
  // For each face, u × v equals its outward normal.
  quad(mesh, x * 0.5f, y, z, x);
  quad(mesh, -x * 0.5f, z, y, -x);
  quad(mesh, y * 0.5f, z, x, y);
  quad(mesh, -y * 0.5f, x, z, -y);
  quad(mesh, z * 0.5f, x, y, z);
  quad(mesh, -z * 0.5f, y, x, -z);
  return mesh;
}

MeshData cylinder() {
  MeshData mesh;
  constexpr float r = 0.5f, h = 1.0f;
  lathe(mesh, {{0, h, 0, 1}, {r, h, 0, 1}});      // top cap, centre outwards
  lathe(mesh, {{r, h, 1, 0}, {r, -h, 1, 0}});     // side, downwards
  lathe(mesh, {{r, -h, 0, -1}, {0, -h, 0, -1}});  // bottom cap, rim inwards
  return mesh;
}

MeshData plane() {
  MeshData mesh;
  quad(mesh, Vec3::zero(), Vec3::forward() * 10, Vec3::right() * 10, Vec3::up());
  return mesh;
}

}  // namespace

MeshData makePrimitiveMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return box();
    case MeshKind::Sphere: {
      MeshData mesh;
      lathe(mesh, roundProfile(0.5f, 0, kSphereStacks / 2));
      return mesh;
    }
    case MeshKind::Capsule: {
      MeshData mesh;
      lathe(mesh, roundProfile(0.5f, 0.5f, kCapsuleCapStacks));
      return mesh;
    }
    case MeshKind::Cylinder:
      return cylinder();
    case MeshKind::Plane:
      return plane();
  }
  assert(false && "makePrimitiveMesh: unknown MeshKind");
  return {};
}

}  // namespace eng
