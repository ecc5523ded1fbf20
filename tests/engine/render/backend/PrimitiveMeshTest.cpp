#include "engine/render/backend/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using eng::MeshKind;
using eng::Vec3;

struct Bounds {
  Vec3 min, max;
};

struct MeshCase {
  MeshKind kind;
  Bounds bounds;
  bool closed;  // a solid: it encloses its centre, and every edge meets a neighbour's
  friend void PrintTo(const MeshCase& c, std::ostream* os) { *os << eng::meshKindName(c.kind); }
};

class PrimitiveMeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(PrimitiveMeshTest, HasTheUnitSizeAndOutwardFacingTriangles) {
  const MeshCase& c = GetParam();
  const eng::MeshData mesh = eng::makePrimitiveMesh(c.kind);
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);

  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const eng::MeshVertex& v : mesh.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-4f);
  }
  EXPECT_NEAR(lo.x, c.bounds.min.x, 1e-4f);
  EXPECT_NEAR(lo.y, c.bounds.min.y, 1e-4f);
  EXPECT_NEAR(lo.z, c.bounds.min.z, 1e-4f);
  EXPECT_NEAR(hi.x, c.bounds.max.x, 1e-4f);
  EXPECT_NEAR(hi.y, c.bounds.max.y, 1e-4f);
  EXPECT_NEAR(hi.z, c.bounds.max.z, 1e-4f);

  // Culling keeps the side whose winding agrees with the normals: every triangle must have area,
  // and its face normal (cross of its edges) must lean the way of its vertices' normals and away
  // from the mesh's centre.
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
    ASSERT_LT(std::max({ia, ib, ic}), mesh.vertices.size());
    const eng::MeshVertex &a = mesh.vertices[ia], &b = mesh.vertices[ib], &cv = mesh.vertices[ic];
    const Vec3 face = Vec3::cross(b.position - a.position, cv.position - a.position);
    ASSERT_GT(face.magnitude(), 1e-7f) << "degenerate triangle " << t / 3;
    for (const eng::MeshVertex* v : {&a, &b, &cv})
      EXPECT_GT(Vec3::dot(face.normalized(), v->normal), 0.5f) << "triangle " << t / 3 << " winds inwards";
    const Vec3 centroid = (a.position + b.position + cv.position) / 3;
    if (c.closed) EXPECT_GT(Vec3::dot(face, centroid), 0) << "triangle " << t / 3 << " faces the centre";
  }
}

class PrimitiveSolidTest : public PrimitiveMeshTest {};

TEST_P(PrimitiveSolidTest, IsWatertight) {
  const MeshCase& c = GetParam();
  const eng::MeshData mesh = eng::makePrimitiveMesh(c.kind);
  // Compare edges by position (faces and seams split vertices to keep their own normals): each
  // directed edge must meet the reverse edge of a neighbouring triangle exactly once.
  auto key = [](Vec3 p) {
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  using Key = decltype(key(Vec3{}));
  std::vector<std::pair<Key, Key>> edges;
  for (size_t t = 0; t < mesh.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e)
      edges.emplace_back(key(mesh.vertices[mesh.indices[t + e]].position),
                         key(mesh.vertices[mesh.indices[t + (e + 1) % 3]].position));
  std::sort(edges.begin(), edges.end());
  for (const auto& [from, to] : edges) {
    const auto reverse = std::equal_range(edges.begin(), edges.end(), std::make_pair(to, from));
    EXPECT_EQ(reverse.second - reverse.first, 1) << "an edge without exactly one partner";
    if (reverse.second - reverse.first != 1) break;
  }
}

const MeshCase kCases[] = {
    {MeshKind::Box, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, true},
    {MeshKind::Sphere, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, true},
    {MeshKind::Capsule, {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}, true},
    {MeshKind::Cylinder, {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}, true},
    {MeshKind::Plane, {{-5, 0, -5}, {5, 0, 5}}, false},
};
const auto kName = [](const auto& info) { return std::string(eng::meshKindName(info.param.kind)); };

INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveMeshTest, ::testing::ValuesIn(kCases), kName);
INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveSolidTest, ::testing::ValuesIn(kCases, kCases + 4), kName);

}  // namespace
