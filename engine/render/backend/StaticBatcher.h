#pragma once
// Static batches of the window renderer: opaque items that have stayed the same for a while are
// merged, per cell of an XZ grid and per texture, into one vertex buffer per cell holding their
// triangles in world space, each vertex with its world normal, its material's colour and emission
// and the texture coordinates the item program would give it (Texture.h), so that a cell's items
// draw in one call per texture and look as they would one by one.
//
// Rules, once a frame (update):
//  - An item is known by its renderer and compared by content (mesh, position, rotation, scale,
//    material, the texture its material resolves to): one whose content is unchanged for
//    kSteadyFrames frames may join a batch. Items with no renderer, ones too big for a cell
//    (kMaxRadius) and ones far off the grid are never batched.
//  - An item that changes, vanishes from the frame or turns up twice in it leaves its batch at
//    once: its cell's batch is dropped in that frame (its other items draw one by one again) and
//    built again when due. A cell is built in the frame its first steady item waits for it, within
//    a bound of kVerticesPerFrame vertices a frame (at least one cell).
//  - Mirrored items (an odd number of negative scale axes) have their triangles turned, so every
//    batch triangle winds clockwise seen from its front, as the meshes do.
// Needs a current GL context from construction to destruction; update leaves no vertex array or
// array buffer bound.
#include <SDL_opengl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/backend/ItemTransform.h"
#include "engine/render/backend/PrimitiveMesh.h"

namespace eng {

// An uploaded texture and how it lies on a mesh.
struct GlTexture {
  GLuint id = 0;
  Vec2 metresPerRepeat{1, 1};
};

class StaticBatcher {
 public:
  static constexpr int64_t kSteadyFrames = 30;
  static constexpr float kCellSize = 30;  // metres along X and Z
  // Half a cell: a 20 m block's pavement or tower (radius about 14 m) joins the cell it stands
  // in, rather than being streamed and drawn after the cells every frame.
  static constexpr float kMaxRadius = 15;
  static constexpr size_t kVerticesPerFrame = 60000;

  // One texture's triangles of a cell (texture 0: colour alone), with a sphere that holds them.
  struct Range {
    GLuint texture = 0;
    GLsizei indexCount = 0;
    size_t firstIndexByte = 0;
    Vec3 centre;
    float radius = 0;
  };
  struct Cell {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<Range> ranges;             // empty: not built
    std::vector<const Renderer*> members;  // the items its ranges draw
  };

  StaticBatcher();
  ~StaticBatcher();
  StaticBatcher(const StaticBatcher&) = delete;
  StaticBatcher& operator=(const StaticBatcher&) = delete;

  // Takes in the frame's opaque items (indices into frame.items, each with its transform and
  // resolved texture, both indexed by item), drops what changed and builds what is due. After it,
  // batched(i) tells whether a built cell draws item i in this frame.
  void update(const std::vector<DrawItem>& items, const std::vector<uint32_t>& opaque,
              const std::vector<ItemTransform>& transforms, const std::vector<const GlTexture*>& textures);
  bool batched(uint32_t item) const { return item < batched_.size() && batched_[item] != 0; }
  // The given items (indices into items; reordered: plain first, then by texture, the given order
  // kept within) as one batch made afresh, for the items that are not in a built cell: drawn in
  // one call per texture. The batch stays valid until stream has been called kStreams times more.
  static constexpr size_t kStreams = 4;
  const Cell& stream(std::vector<uint32_t>& list, const std::vector<DrawItem>& items,
                     const std::vector<ItemTransform>& transforms,
                     const std::vector<const GlTexture*>& textures);
  // Every batch is dropped (a texture was replaced): built again as the bound allows.
  void dropAll();
  const std::unordered_map<int64_t, Cell>& cells() const { return cells_; }
  // Items drawn by batches in the last update.
  size_t batchedCount() const { return batchedCount_; }

 private:
  struct Tracked {
    DrawItem content;  // renderer as seen; compared by the rest
    const GlTexture* texture = nullptr;
    int64_t since = 0;   // frame its content last changed
    int64_t seen = 0;    // frame it was last in
    uint32_t index = 0;  // its place in the frame it was last in
    int64_t cell = 0;
    bool inCell = false;
  };
  static bool sameContent(const DrawItem& a, const DrawItem& b);
  void leave(Tracked& t);
  void dropCell(int64_t key);
  // The cell's buffers and ranges made afresh from the items (reordered: plain first, then by
  // texture, the given order kept within); its members are left to the caller.
  void fill(Cell& c, std::vector<uint32_t>& members, const std::vector<DrawItem>& items,
            const std::vector<ItemTransform>& transforms, const std::vector<const GlTexture*>& textures,
            GLenum usage);
  void build(int64_t key, std::vector<uint32_t>& members, const std::vector<DrawItem>& items,
             const std::vector<ItemTransform>& transforms, const std::vector<const GlTexture*>& textures);

  int64_t frame_ = 0;
  std::array<MeshData, kMeshKindCount> meshes_;
  std::unordered_map<const Renderer*, Tracked> tracked_;
  std::unordered_map<int64_t, Cell> cells_;
  std::array<Cell, kStreams> streams_{};
  size_t nextStream_ = 0;
  std::vector<uint8_t> batched_;
  size_t batchedCount_ = 0;
  // Scratch kept between frames.
  std::vector<Tracked*> entries_;                  // per item: its entry, or none
  std::vector<std::pair<int64_t, uint32_t>> due_;  // (cell, item) of steady items not in a batch
  std::vector<uint32_t> members_;
  std::vector<float> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace eng
