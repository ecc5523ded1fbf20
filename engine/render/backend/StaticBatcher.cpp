/*
 * Copies the meshes of many items, already transformed to world space on the CPU, into shared
 * vertex and index buffers split into one range per texture. update runs once a frame: it compares
 * each renderer's item with the one remembered, empties the cells whose members changed or
 * vanished, then builds cells from items that have stayed the same long enough. stream packs a
 * list given by the caller without tracking it. Both end in fill, which reuses the scratch arrays
 * vertices_ and indices_ and needs the GL context current.
 */
#include "engine/render/backend/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/backend/GlProgram.h"

namespace eng {
namespace {

// Position, normal (world, unit), colour, emission, texture coordinates.
constexpr int kFloatsPerVertex = 14;

// Packs x into the high and z into the low 32 bits. Going through uint32_t stops a negative z from
// spreading its sign over x: (0, -1) gives 4294967295 and (1, 0) gives 4294967296.
int64_t cellKey(int32_t x, int32_t z) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 |
                              static_cast<uint32_t>(z));
}

// The cell an item lies in by its position; false far off the grid.
bool cellOf(Vec3 p, int64_t& key) {
  constexpr float kLimit = 1e6f;
  // Written as a negated "less than" so that NaN coordinates are refused as well.
  if (!(std::abs(p.x) < kLimit && std::abs(p.z) < kLimit)) return false;
  // floor, not truncation: positions just either side of 0 must land in cells -1 and 0, or cell 0
  // would be twice as wide.
  key = cellKey(static_cast<int32_t>(std::floor(p.x / StaticBatcher::kCellSize)),
                static_cast<int32_t>(std::floor(p.z / StaticBatcher::kCellSize)));
  return true;
}

// The texture coordinates the item program gives a mesh vertex (Texture.h): planar on the face's
// own axes, a whole number of repeats across it.
Vec2 textureCoordinates(const MeshVertex& v, Vec3 unit, Vec3 size, Vec2 metresPerRepeat) {
  // Maps the mesh to 0..1 along each axis; a cylinder's y of -1 to 1, with unit.y 2, becomes 0 to
  // 1.
  const Vec3 p{v.position.x / unit.x + 0.5f, v.position.y / unit.y + 0.5f, v.position.z / unit.z + 0.5f};
  const Vec3 n{std::abs(v.normal.x), std::abs(v.normal.y), std::abs(v.normal.z)};
  Vec2 uv, extent;
  // The mesh-space normal picks the plane to project on, with ties going to y, then x. On upward
  // and downward faces u follows the longer side.
  if (n.y >= n.x && n.y >= n.z) {
    if (size.x >= size.z) {
      uv = {p.x, p.z};
      extent = {size.x, size.z};
    } else {
      uv = {p.z, p.x};
      extent = {size.z, size.x};
    }
  } else if (n.x >= n.z) {
    uv = {p.z, 1.0f - p.y};
    extent = {size.z, size.y};
  } else {
    uv = {p.x, 1.0f - p.y};
    extent = {size.x, size.y};
  }
  // Rounds to the nearest whole count, at least one: 5 m at 2 m per repeat gives 3, and 0.4 m
  // gives 1.
  auto repeats = [](float e, float m) { return std::max(1.0f, std::floor(e / m + 0.5f)); };
  return {uv.x * repeats(extent.x, metresPerRepeat.x), uv.y * repeats(extent.y, metresPerRepeat.y)};
}

}  // namespace

StaticBatcher::StaticBatcher() {
  for (int k = 0; k < kMeshKindCount; ++k)
    meshes_[static_cast<size_t>(k)] = makePrimitiveMesh(static_cast<MeshKind>(k));
}

StaticBatcher::~StaticBatcher() {
  auto free = [](Cell& c) {
    glDeleteVertexArrays(1, &c.vao);
    glDeleteBuffers(1, &c.vbo);
    glDeleteBuffers(1, &c.ebo);
  };
  for (auto& [key, c] : cells_) free(c);
  for (Cell& c : streams_) free(c);
}

// Leaves out the resolved texture, which update compares separately by pointer.
bool StaticBatcher::sameContent(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.position == b.position && a.rotation == b.rotation && a.scale == b.scale &&
         a.material == b.material;
}

// One member leaving empties its whole cell, because the shared buffers cannot give up a single
// item.
void StaticBatcher::leave(Tracked& t) {
  if (t.inCell) dropCell(t.cell);
}

// Keeps the map entry and its GL objects for the next build, which also lets dropAll call this
// while iterating over cells_. The other members keep their since value, so they can be due again
// in the same frame.
void StaticBatcher::dropCell(int64_t key) {
  const auto it = cells_.find(key);
  if (it == cells_.end()) return;
  Cell& c = it->second;
  for (const Renderer* r : c.members)
    if (const auto m = tracked_.find(r); m != tracked_.end()) m->second.inCell = false;
  c.members.clear();
  c.ranges.clear();
}

void StaticBatcher::dropAll() {
  for (auto& [key, c] : cells_) dropCell(key);
}

void StaticBatcher::update(const std::vector<DrawItem>& items, const std::vector<uint32_t>& opaque,
                           const std::vector<ItemTransform>& transforms,
                           const std::vector<const GlTexture*>& textures) {
  ++frame_;
  // These pointers into tracked_ are used after later inserts and erases, so that container must
  // keep its elements in place.
  entries_.assign(items.size(), nullptr);
  // What changed, turned up twice or is new.
  for (uint32_t i : opaque) {
    const DrawItem& item = items[i];
    // An item without a renderer has no identity to follow between frames, so its entry stays null
    // and it is not batched.
    if (!item.renderer) continue;
    auto [it, inserted] = tracked_.try_emplace(item.renderer);
    Tracked& t = it->second;
    if (inserted) {
      t.content = item;
      t.texture = textures[i];
      t.since = frame_;
    } else if (t.seen == frame_) {
      // Two items of one renderer: neither is batched while it lasts.
      leave(t);
      t.since = frame_;
      // t.index still names the first item; clearing its entry takes that one out too, while the
      // second never gets an entry.
      if (entries_[t.index]) entries_[t.index] = nullptr;
      continue;
    } else if (t.texture != textures[i] || !sameContent(t.content, item)) {
      leave(t);
      t.content = item;
      t.texture = textures[i];
      t.since = frame_;
    }
    t.seen = frame_;
    t.index = i;
    entries_[i] = &t;
  }
  // What vanished.
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->second.seen != frame_) {
      // Must come before the erase: the cell's member list may not name a renderer that tracked_
      // no longer holds, as the lookup with at() below relies on it.
      leave(it->second);
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
  // What the built cells draw, and what waits for a cell.
  batched_.assign(items.size(), 0);
  due_.clear();
  for (uint32_t i : opaque) {
    Tracked* t = entries_[i];
    // Anything new or changed this frame has just left its cell, so it cannot be in one here.
    if (!t || t->since == frame_) continue;  // also a renderer seen twice in this frame
    if (t->inCell) {
      batched_[i] = 1;
      continue;
    }
    // The wait restarts with every change, so items in constant motion do not cause cells to be
    // rebuilt.
    if (frame_ - t->since < kSteadyFrames) continue;
    // The negated comparison also refuses a NaN radius.
    if (static_cast<size_t>(items[i].mesh) >= meshes_.size() || !(transforms[i].radius <= kMaxRadius))
      continue;
    int64_t key = 0;
    if (cellOf(items[i].position, key)) due_.emplace_back(key, i);
  }
  // Sorting by key puts the items of one cell next to each other, so each run from a to b is one
  // build.
  std::sort(due_.begin(), due_.end());
  size_t budget = kVerticesPerFrame;
  bool builtOne = false;
  for (size_t a = 0; a < due_.size();) {
    const int64_t key = due_[a].first;
    size_t b = a;
    while (b < due_.size() && due_[b].first == key) ++b;
    members_.clear();
    // Adding to a built cell means refilling it whole, so its present members join the list,
    // looked up by their index in this frame's items.
    if (const auto it = cells_.find(key); it != cells_.end())
      for (const Renderer* r : it->second.members) members_.push_back(tracked_.at(r).index);
    for (size_t k = a; k < b; ++k) members_.push_back(due_[k].second);
    size_t vertexCount = 0;
    for (uint32_t i : members_) vertexCount += meshes_[static_cast<size_t>(items[i].mesh)].vertices.size();
    // The first cell is built whatever its size, so one larger than the budget cannot wait
    // forever. Cells left over keep their old contents, and their waiting items are due again next
    // frame.
    if (builtOne && vertexCount > budget) break;
    build(key, members_, items, transforms, textures);
    for (uint32_t i : members_) batched_[i] = 1;
    // Clamped because the first cell may exceed the budget, and an unsigned subtraction would wrap
    // around.
    budget -= std::min(budget, vertexCount);
    builtOne = true;
    a = b;
  }
  batchedCount_ = static_cast<size_t>(std::count(batched_.begin(), batched_.end(), 1));
}

// Fills the cell first and then records its members, marking each as drawn by this key so that a
// later change can find and empty the cell.
void StaticBatcher::build(int64_t key, std::vector<uint32_t>& members, const std::vector<DrawItem>& items,
                          const std::vector<ItemTransform>& transforms,
                          const std::vector<const GlTexture*>& textures) {
  Cell& c = cells_[key];
  fill(c, members, items, transforms, textures, GL_STATIC_DRAW);
  c.members.clear();
  for (uint32_t i : members) c.members.push_back(items[i].renderer);
  for (const Renderer* r : c.members) {
    Tracked& t = tracked_.at(r);
    t.inCell = true;
    t.cell = key;
  }
}

// Takes the stream cells in turn, so the returned reference holds this list's contents only until
// the rotation comes round again. The caller's list is left sorted by texture.
const StaticBatcher::Cell& StaticBatcher::stream(std::vector<uint32_t>& list,
                                                 const std::vector<DrawItem>& items,
                                                 const std::vector<ItemTransform>& transforms,
                                                 const std::vector<const GlTexture*>& textures) {
  Cell& c = streams_[nextStream_];
  nextStream_ = (nextStream_ + 1) % streams_.size();
  fill(c, list, items, transforms, textures, GL_STREAM_DRAW);
  return c;
}

void StaticBatcher::fill(Cell& c, std::vector<uint32_t>& members, const std::vector<DrawItem>& items,
                         const std::vector<ItemTransform>& transforms,
                         const std::vector<const GlTexture*>& textures, GLenum usage) {
  // GL objects are made on first use and kept; later fills only replace the buffers' data. The
  // vertex array remembers the index buffer and the attribute layout.
  if (!c.vao) {
    glGenVertexArrays(1, &c.vao);
    glGenBuffers(1, &c.vbo);
    glGenBuffers(1, &c.ebo);
    glBindVertexArray(c.vao);
    glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.ebo);
    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    // These add up to kFloatsPerVertex, and the attributes start at floats 0, 3, 6, 9 and 12.
    const int sizes[] = {3, 3, 3, 3, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, bufferOffset(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
  }
  auto textureId = [&](uint32_t i) { return textures[i] ? textures[i]->id : 0u; };
  // Plain first, then by texture; each texture's items in the frame's order.
  std::stable_sort(members.begin(), members.end(),
                   [&](uint32_t a, uint32_t b) { return textureId(a) < textureId(b); });
  vertices_.clear();
  indices_.clear();
  c.ranges.clear();
  Vec3 lo, hi;
  for (size_t k = 0; k < members.size(); ++k) {
    const uint32_t i = members[k];
    const DrawItem& item = items[i];
    const ItemTransform& t = transforms[i];
    const GlTexture* texture = textures[i];
    const GLuint id = textureId(i);
    // The sort made equal textures adjacent, so a change of id starts a new range, with its offset
    // in bytes and fresh bounds.
    if (c.ranges.empty() || c.ranges.back().texture != id) {
      c.ranges.push_back({id, 0, indices_.size() * sizeof(uint32_t), {}, 0});
      constexpr float inf = std::numeric_limits<float>::infinity();
      lo = {inf, inf, inf};
      hi = {-inf, -inf, -inf};
    }
    const MeshData& mesh = meshes_[static_cast<size_t>(item.mesh)];
    const auto base = static_cast<uint32_t>(vertices_.size() / kFloatsPerVertex);
    const Vec3 unit = meshSize(item.mesh);
    const Color colour = item.material.color;
    const Color glow = item.material.emission.value_or(Color::black());
    const Mat4& m = t.model;
    const auto& n = t.normal;
    for (const MeshVertex& v : mesh.vertices) {
      const Vec3 p = v.position;
      const Vec3 w{m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
                   m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
                   m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3)};
      Vec3 wn{n[0] * v.normal.x + n[3] * v.normal.y + n[6] * v.normal.z,
              n[1] * v.normal.x + n[4] * v.normal.y + n[7] * v.normal.z,
              n[2] * v.normal.x + n[5] * v.normal.y + n[8] * v.normal.z};
      const float length = std::sqrt(Vec3::dot(wn, wn));
      // Only a nonzero normal is scaled, avoiding a division by zero.
      if (length > 0) wn = wn * (1.0f / length);
      const Vec2 uv = texture ? textureCoordinates(v, unit, t.size, texture->metresPerRepeat) : Vec2{};
      vertices_.insert(vertices_.end(), {w.x, w.y, w.z, wn.x, wn.y, wn.z, colour.r, colour.g, colour.b,
                                         glow.r, glow.g, glow.b, uv.x, uv.y});
    }
    for (size_t f = 0; f + 2 < mesh.indices.size(); f += 3) {
      const uint32_t a = mesh.indices[f], b = mesh.indices[f + 1], d = mesh.indices[f + 2];
      // Swapping two corners undoes the flip of a negative scale, so mirrored and plain items can
      // share one range under the same front-face setting.
      if (t.mirrored)
        indices_.insert(indices_.end(), {base + a, base + d, base + b});
      else
        indices_.insert(indices_.end(), {base + a, base + b, base + d});
    }
    Range& r = c.ranges.back();
    // Whole triangles only, matching the loop above: 8 indices would count as 6.
    r.indexCount += static_cast<GLsizei>(mesh.indices.size() / 3 * 3);
    const Vec3 e{t.radius, t.radius, t.radius};
    const Vec3 a = item.position - e, b = item.position + e;
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    // The sphere surrounds the box around the items' own spheres, so it is generous: a single item
    // of radius 1 gives about 1.73. It is updated per item, and the last one leaves the final
    // value.
    r.centre = (lo + hi) * 0.5f;
    r.radius = (hi - lo).magnitude() * 0.5f;
  }
  glBindVertexArray(c.vao);
  // The array buffer binding is not part of the vertex array's state, so it is bound again here;
  // the index buffer comes with the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
               indices_.data(), usage);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace eng
