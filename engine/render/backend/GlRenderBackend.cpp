#include "engine/render/backend/GlRenderBackend.h"

#include <SDL_opengl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/backend/GlProgram.h"
#include "engine/render/backend/ItemTransform.h"
#include "engine/render/backend/PrimitiveMesh.h"
#include "engine/render/backend/StaticBatcher.h"

namespace eng {
namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModelViewProjection;
uniform mat3 uNormalToWorld;
uniform bool uTextured;
uniform vec3 uMeshSize;          // the mesh's own size along its axes (1 where it has none)
uniform vec3 uSize;              // the item's size in metres along the mesh's axes
uniform vec2 uMetresPerRepeat;
uniform vec3 uToLight;     // unit, from the surface towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
out vec3 vLight;           // the light falling on the surface
out vec2 vUv;
void main() {
  // Lit per vertex: a box's faces are flat, so this is exact for them and close on curved meshes,
  // and it keeps the work per pixel (the software rasterizer's bound) to a multiply and an add.
  float diffuse = max(dot(normalize(uNormalToWorld * aNormal), uToLight), 0.0);
  vLight = uAmbient + uLightColor * diffuse;
  vUv = vec2(0.0);
  if (uTextured) {
    // Planar on the face's own axes, a whole number of repeats across it (see Texture.h).
    vec3 p = aPosition / uMeshSize + 0.5;
    vec3 n = abs(aNormal);
    vec2 uv, extent;
    if (n.y >= n.x && n.y >= n.z) {
      if (uSize.x >= uSize.z) { uv = p.xz; extent = uSize.xz; } else { uv = p.zx; extent = uSize.zx; }
    } else if (n.x >= n.z) {
      uv = vec2(p.z, 1.0 - p.y); extent = uSize.zy;
    } else {
      uv = vec2(p.x, 1.0 - p.y); extent = uSize.xy;
    }
    vUv = uv * max(vec2(1.0), floor(extent / uMetresPerRepeat + 0.5));
  }
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vLight;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform bool uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec3 albedo = uColor.rgb;
  vec3 glow = uEmission;
  if (uTextured) {
    // Alpha: how much of the material's colour shows (1: multiplied by the texel, 0: the texel's paint).
    vec4 t = texture(uTexture, vUv);
    albedo = t.rgb * mix(vec3(1.0), uColor.rgb, t.a);
    glow *= t.rgb * t.a;
  }
  fragColor = vec4(albedo * vLight + glow, uColor.a);
}
)";

// Static batches (StaticBatcher.h): world-space vertices with their material, lit as the item
// program lights them. The colour is folded into the light per vertex: a plain surface shades to
// vShade alone, a textured one mixes the texel between the light (alpha 0, paint) and vShade (alpha
// 1), which is the item program's albedo × light + glow.
constexpr const char* kBatchVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec3 aEmission;
layout(location = 4) in vec2 aUv;
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vShade;
#ifdef TEXTURED
out vec3 vLight;
out vec2 vUv;
#endif
void main() {
  vec3 light = uAmbient + uLightColor * max(dot(aNormal, uToLight), 0.0);
  vShade = aColor * light + aEmission;
#ifdef TEXTURED
  vLight = light;
  vUv = aUv;
#endif
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kBatchFragmentShader = R"(
in vec3 vShade;
#ifdef TEXTURED
in vec3 vLight;
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 t = texture(uTexture, vUv);
  fragColor = vec4(t.rgb * mix(vLight, vShade, t.a), 1.0);
#else
  fragColor = vec4(vShade, 1.0);
#endif
}
)";

// Ribbons: unlit, coloured per vertex, blended.
constexpr const char* kStripVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kStripFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

constexpr int kStripFloatsPerVertex = 7;  // position, colour

// With no directional light in the frame: white light travelling down, and a little right and
// forward, so that for a camera looking along +Z the top, front and side faces of a box differ.
constexpr Vec3 kDefaultLightDirection{0.3f, -1.0f, 0.45f};

// World from camera space is (rotation, position); camera space keeps the engine's axes: x right,
// y up, z forward. The projection maps z in [near, far] to depth -1..1 with w = z, and keeps x
// right and y up, so nothing is mirrored.
Mat4 viewProjection(const CameraView& c, float aspect, float fovDeg, float nearClip, float farClip) {
  const auto r = rotationMatrix(unitOrIdentity(c.rotation));
  Mat4 view;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col)
      view.at(row, col) = r[static_cast<size_t>(col)][static_cast<size_t>(row)];
    view.at(row, 3) =
        -(view.at(row, 0) * c.position.x + view.at(row, 1) * c.position.y + view.at(row, 2) * c.position.z);
  }
  view.at(3, 3) = 1;
  const float f = 1.0f / std::tan(fovDeg * math::kDeg2Rad * 0.5f);
  Mat4 proj;
  proj.at(0, 0) = f / aspect;
  proj.at(1, 1) = f;
  proj.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
  proj.at(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
  proj.at(3, 2) = 1;
  return proj * view;
}

// The six planes of a camera's view volume (inward normals, unit length): a sphere lies outside
// when it is wholly behind one of them.
struct Frustum {
  std::array<std::array<float, 4>, 6> planes{};

  explicit Frustum(const Mat4& viewProj) {
    const int sides[6][2] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
    for (size_t p = 0; p < 6; ++p) {
      const int axis = sides[p][0];
      const float sign = static_cast<float>(sides[p][1]);
      std::array<float, 4>& plane = planes[p];
      for (int c = 0; c < 4; ++c)
        plane[static_cast<size_t>(c)] = viewProj.at(3, c) + sign * viewProj.at(axis, c);
      const float n = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
      if (n > 0)
        for (float& v : plane) v /= n;
    }
  }
  bool outside(Vec3 c, float radius) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return true;
    return false;
  }
};

// The pixel rectangle (GL's bottom-left origin) of a camera's viewport: its fractions of the target,
// cut to the target; a fraction that is not a number counts as 0.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

PixelRect pixelRect(const Rect& r, int width, int height) {
  auto frac = [](float v) { return std::isfinite(v) ? math::clamp01(v) : 0.0f; };
  auto px = [](float f, int size) { return static_cast<int>(std::lround(f * static_cast<float>(size))); };
  const int left = px(frac(r.x), width), right = px(frac(r.x + r.width), width);
  const int top = px(frac(r.y), height), bottom = px(frac(r.y + r.height), height);
  return {left, height - bottom, right - left, bottom - top};
}

}  // namespace

struct GlRenderBackend::Impl {
  // A program that draws static batches, with or without their texture.
  struct BatchProgram {
    GLuint program = 0;
    GLint uViewProjection = -1, uToLight = -1, uLightColor = -1, uAmbient = -1;
  };
  struct MeshRange {
    GLsizei indexCount = 0;
    size_t firstIndexByte = 0;
  };

  GLuint program = 0;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLuint stripProgram = 0, stripVao = 0, stripVbo = 0;
  GLint uStripViewProjection = -1;
  std::array<MeshRange, kMeshKindCount> meshes{};
  GLint uModelViewProjection = -1, uNormalToWorld = -1, uToLight = -1, uLightColor = -1, uAmbient = -1,
        uColor = -1, uEmission = -1, uTextured = -1, uMeshSize = -1, uSize = -1, uMetresPerRepeat = -1;

  using Texture = GlTexture;
  std::array<BatchProgram, 2> batchPrograms{};  // plain, textured
  std::unique_ptr<StaticBatcher> batcher;
  // A camera's visible batch ranges: ((textured, depth), (cell's vertex array, range)).
  std::vector<std::pair<std::pair<float, float>, std::pair<GLuint, const StaticBatcher::Range*>>> nearBatches;
  std::vector<uint32_t> streamed;  // a camera's visible opaque items that no built cell draws
  std::unordered_map<std::string, Texture> textures;
  std::unordered_set<std::string> reportedTextures;  // names materials use that no texture has
  std::vector<const Texture*> itemTextures;          // per item of the frame: its texture, or none
  // What the last item drawn left set, so that a run of items alike sets it once.
  struct DrawState {
    bool frontIsCw = true;
    int textured = -1;  // -1: not yet set in this pass
    GLuint texture = 0;
  };
  int width = 0, height = 0;
  bool reportedBadCamera = false;
  bool reportedGlError = false;

  // Scratch kept between frames so that a steady scene allocates nothing per frame.
  std::vector<ItemTransform> transforms;
  std::vector<uint32_t> opaque;
  std::vector<std::pair<float, uint32_t>> blended;    // (squared distance to the camera, item)
  std::vector<std::pair<float, uint32_t>> nearFirst;  // a camera's visible opaque items: (depth, item)
  std::vector<std::pair<float, uint32_t>> farFirst;   // its visible blended items: (squared distance, item)
  std::vector<float> stripVertices;
  // Corner views (a camera over part of the target after the first) are drawn into a picture of
  // their own every kCornerRefresh frames and copied into place in every frame: a small overhead
  // map moves a pixel or two between refreshes at 60 fps, and each refresh costs the software
  // rasterizer about a tenth of a frame.
  static constexpr int kCornerRefresh = 3;
  struct CornerView {
    GLuint fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    int age = 0;  // frames since it was drawn
    bool used = false;
  };
  std::vector<CornerView> corners;                     // by the camera's place among the frame's corner views
  GLint target = 0;                                    // the framebuffer drawFrame draws into
  std::vector<std::pair<GLint, GLsizei>> stripRanges;  // (first vertex, vertex count) per strip

  void uploadMeshes();
  void setUpBatches();
  void collectNearFirst(const FrameDescription& frame, const CameraView& camera, const Frustum& frustum);
  void drawBatches(const FrameDescription& frame, const CameraView& camera, const Frustum& frustum,
                   const Mat4& viewProj);
  void setUpStrips();
  void drawStrips(const FrameDescription& frame, const CameraView& camera, const Mat4& viewProj);
  void drawItem(const DrawItem& item, const ItemTransform& t, const Texture* texture, const Mat4& viewProj,
                DrawState& state) const;
  void addTexture(const std::string& name, const TextureImage& image, Vec2 metresPerRepeat);
  // The texture a material names, or none (an unknown name is reported once).
  const Texture* textureOf(const Material& m);
  void drawCamera(const FrameDescription& frame, const CameraView& camera, bool first, size_t corner);
  // Clears, then draws the items and ribbons the camera sees, into the bound framebuffer.
  void drawView(const FrameDescription& frame, const CameraView& camera, const Mat4& viewProj);
  // Makes the picture of a corner view of the given size; false when no framebuffer can be had.
  bool sizeCorner(CornerView& c, int width, int height);
  void drawCameras(const FrameDescription& frame);
};

void GlRenderBackend::Impl::uploadMeshes() {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  for (int k = 0; k < kMeshKindCount; ++k) {
    const MeshData mesh = makePrimitiveMesh(static_cast<MeshKind>(k));
    const auto base = static_cast<uint32_t>(vertices.size());
    meshes[static_cast<size_t>(k)] = {static_cast<GLsizei>(mesh.indices.size()),
                                      indices.size() * sizeof(uint32_t)};
    vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (uint32_t i : mesh.indices) indices.push_back(base + i);
  }
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ebo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);  // recorded in the VAO
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        bufferOffset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        bufferOffset(offsetof(MeshVertex, normal)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlRenderBackend::Impl::setUpBatches() {
  for (size_t textured = 0; textured < 2; ++textured) {
    const std::string prefix = textured ? "#version 330 core\n#define TEXTURED 1\n" : "#version 330 core\n";
    std::string error;
    BatchProgram& b = batchPrograms[textured];
    b.program =
        linkGlProgram((prefix + kBatchVertexShader).c_str(), (prefix + kBatchFragmentShader).c_str(), error);
    if (!b.program) {
      Log::write("GL renderer: the batch shader did not build (" + error +
                 "); every item is drawn on its own");
      for (BatchProgram& other : batchPrograms) glDeleteProgram(other.program), other.program = 0;
      return;
    }
    b.uViewProjection = glGetUniformLocation(b.program, "uViewProjection");
    b.uToLight = glGetUniformLocation(b.program, "uToLight");
    b.uLightColor = glGetUniformLocation(b.program, "uLightColor");
    b.uAmbient = glGetUniformLocation(b.program, "uAmbient");
    if (textured) {
      glUseProgram(b.program);
      glUniform1i(glGetUniformLocation(b.program, "uTexture"), 0);
      glUseProgram(0);
    }
  }
  batcher = std::make_unique<StaticBatcher>();
}

// The built cells' ranges the camera sees, nearest first, those without a texture first; then the
// opaque items the camera sees that no built cell draws, nearest first, in one batch made for the
// view. Leaves the item program bound and front faces clockwise.
// Into nearFirst: the opaque items the camera sees that no built cell draws (with batches, only
// those the batcher can stream), nearest first; equal depths keep the frame's order.
void GlRenderBackend::Impl::collectNearFirst(const FrameDescription& frame, const CameraView& camera,
                                             const Frustum& frustum) {
  const Vec3 forward = unitOrIdentity(camera.rotation) * Vec3::forward();
  nearFirst.clear();
  for (uint32_t i : opaque) {
    if (batcher && (batcher->batched(i) || static_cast<size_t>(frame.items[i].mesh) >= meshes.size()))
      continue;
    const Vec3 p = frame.items[i].position;
    if (frustum.outside(p, transforms[i].radius)) continue;
    nearFirst.emplace_back(Vec3::dot(p - camera.position, forward), i);
  }
  std::sort(nearFirst.begin(), nearFirst.end());
}

void GlRenderBackend::Impl::drawBatches(const FrameDescription& frame, const CameraView& camera,
                                        const Frustum& frustum, const Mat4& viewProj) {
  const Vec3 forward = unitOrIdentity(camera.rotation) * Vec3::forward();
  nearBatches.clear();
  for (const auto& [key, cell] : batcher->cells())
    for (const StaticBatcher::Range& r : cell.ranges)
      if (!frustum.outside(r.centre, r.radius))
        nearBatches.push_back(
            {{static_cast<float>(r.texture != 0), Vec3::dot(r.centre - camera.position, forward)},
             {cell.vao, &r}});
  std::sort(nearBatches.begin(), nearBatches.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  int textured = -1;
  GLuint bound = 0;
  auto drawRange = [&](GLuint cellVao, const StaticBatcher::Range& range) {
    if (textured != (range.texture != 0)) {
      textured = range.texture != 0;
      const BatchProgram& b = batchPrograms[static_cast<size_t>(textured)];
      glUseProgram(b.program);
      glUniformMatrix4fv(b.uViewProjection, 1, GL_FALSE, viewProj.m.data());
    }
    if (textured && range.texture != bound) glBindTexture(GL_TEXTURE_2D, bound = range.texture);
    glBindVertexArray(cellVao);
    glDrawElements(GL_TRIANGLES, range.indexCount, GL_UNSIGNED_INT, bufferOffset(range.firstIndexByte));
  };
  for (const auto& [order, draw] : nearBatches) drawRange(draw.first, *draw.second);

  collectNearFirst(frame, camera, frustum);
  if (!nearFirst.empty()) {
    streamed.clear();
    for (const auto& [depth, i] : nearFirst) streamed.push_back(i);
    const StaticBatcher::Cell& view = batcher->stream(streamed, frame.items, transforms, itemTextures);
    for (const StaticBatcher::Range& r : view.ranges) drawRange(view.vao, r);
  }
  glUseProgram(program);
  glBindVertexArray(vao);
}

void GlRenderBackend::Impl::setUpStrips() {
  std::string error;
  stripProgram = linkGlProgram(kStripVertexShader, kStripFragmentShader, error);
  if (!stripProgram) {
    Log::write("GL renderer: the ribbon shader did not build (" + error + "); ribbons will not be drawn");
    return;
  }
  uStripViewProjection = glGetUniformLocation(stripProgram, "uViewProjection");
  glGenVertexArrays(1, &stripVao);
  glGenBuffers(1, &stripVbo);
  glBindVertexArray(stripVao);
  glBindBuffer(GL_ARRAY_BUFFER, stripVbo);
  constexpr GLsizei stride = kStripFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, bufferOffset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, bufferOffset(3 * sizeof(float)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Each ribbon is widened, point by point, across its line and across the view towards the camera,
// so it shows its face; drawn after the items, blended, testing depth but writing none.
void GlRenderBackend::Impl::drawStrips(const FrameDescription& frame, const CameraView& camera,
                                       const Mat4& viewProj) {
  if (frame.strips.empty() || !stripProgram) return;
  stripVertices.clear();
  stripRanges.clear();
  for (const StripItem& strip : frame.strips) {
    const auto& pts = strip.points;
    if (pts.size() < 2) continue;
    const auto first = static_cast<GLint>(stripVertices.size() / kStripFloatsPerVertex);
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vec3 along = pts[std::min(i + 1, pts.size() - 1)].position - pts[i > 0 ? i - 1 : 0].position;
      Vec3 side = Vec3::cross(along, camera.position - pts[i].position).normalized();
      if (side == Vec3{}) side = Vec3::cross(along, Vec3::up()).normalized();
      if (side == Vec3{}) side = Vec3::right();
      const Vec3 half = side * (pts[i].width * 0.5f);
      const Color c = pts[i].color;
      for (const Vec3 p : {pts[i].position + half, pts[i].position - half})
        stripVertices.insert(stripVertices.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
    }
    stripRanges.emplace_back(first, static_cast<GLsizei>(2 * pts.size()));
  }
  if (stripRanges.empty()) return;
  glUseProgram(stripProgram);
  glBindVertexArray(stripVao);
  glBindBuffer(GL_ARRAY_BUFFER, stripVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stripVertices.size() * sizeof(float)),
               stripVertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUniformMatrix4fv(uStripViewProjection, 1, GL_FALSE, viewProj.m.data());
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const auto& [first, count] : stripRanges) glDrawArrays(GL_TRIANGLE_STRIP, first, count);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

void GlRenderBackend::Impl::drawItem(const DrawItem& item, const ItemTransform& t, const Texture* texture,
                                     const Mat4& viewProj, DrawState& state) const {
  const auto kind = static_cast<size_t>(item.mesh);
  assert(kind < meshes.size() && "DrawItem with an unknown MeshKind");
  if (kind >= meshes.size()) return;
  // The meshes wind clockwise seen from outside; a mirrored item shows its inside that way.
  if (t.mirrored == state.frontIsCw) {
    state.frontIsCw = !state.frontIsCw;
    glFrontFace(state.frontIsCw ? GL_CW : GL_CCW);
  }
  if (state.textured != (texture != nullptr)) {
    state.textured = texture != nullptr;
    glUniform1i(uTextured, state.textured);
  }
  if (texture) {
    if (state.texture != texture->id) {
      state.texture = texture->id;
      glBindTexture(GL_TEXTURE_2D, texture->id);
    }
    const Vec3 unit = meshSize(item.mesh);
    glUniform3f(uMeshSize, unit.x, unit.y, unit.z);
    glUniform3f(uSize, t.size.x, t.size.y, t.size.z);
    glUniform2f(uMetresPerRepeat, texture->metresPerRepeat.x, texture->metresPerRepeat.y);
  }
  const Mat4 mvp = viewProj * t.model;
  glUniformMatrix4fv(uModelViewProjection, 1, GL_FALSE, mvp.m.data());
  glUniformMatrix3fv(uNormalToWorld, 1, GL_FALSE, t.normal.data());
  const Material& m = item.material;
  glUniform4f(uColor, m.color.r, m.color.g, m.color.b, m.color.a);
  const Color e = m.emission.value_or(Color::black());
  glUniform3f(uEmission, e.r, e.g, e.b);
  const MeshRange& range = meshes[kind];
  glDrawElements(GL_TRIANGLES, range.indexCount, GL_UNSIGNED_INT, bufferOffset(range.firstIndexByte));
}

void GlRenderBackend::Impl::drawCamera(const FrameDescription& frame, const CameraView& camera, bool first,
                                       size_t corner) {
  const PixelRect rect = pixelRect(camera.viewport, width, height);
  if (rect.empty()) return;
  const bool whole = rect.x == 0 && rect.y == 0 && rect.width == width && rect.height == height;
  float fov = camera.fieldOfView, nearClip = camera.nearClip, farClip = camera.farClip;
  if (!(fov > 0 && fov < 180) || !(nearClip > 0) || !(farClip > nearClip)) {
    if (!reportedBadCamera) {
      Log::write("GL renderer: a camera has field of view " + std::to_string(fov) + ", near " +
                 std::to_string(nearClip) + ", far " + std::to_string(farClip) +
                 "; drawing it with those held to a usable range (reported once)");
      reportedBadCamera = true;
    }
    fov = std::isfinite(fov) ? math::clamp(fov, 1, 179) : 60;
    nearClip = nearClip > 0 ? nearClip : 0.01f;
    farClip = farClip > nearClip ? farClip : nearClip * 1000;
  }
  const float aspect = static_cast<float>(rect.width) / static_cast<float>(rect.height);
  if (whole && aspect < Camera::kDesignAspect) {
    // A screen narrower than the design keeps the design's horizontal view and shows more above
    // and below, as the UI's canvases do (UiScaleMatch::Fit).
    const float halfTan = std::tan(fov * 0.5f * math::kDeg2Rad) * Camera::kDesignAspect / aspect;
    fov = 2.0f * std::atan(halfTan) * math::kRad2Deg;
  }
  const Mat4 viewProj = viewProjection(camera, aspect, fov, nearClip, farClip);

  if (!first && !whole) {
    // A corner view: drawn now and then into its own picture, copied into its rectangle.
    if (corner >= corners.size()) corners.resize(corner + 1);
    CornerView& c = corners[corner];
    c.used = true;
    const bool sized = c.width == rect.width && c.height == rect.height;
    if (sized || sizeCorner(c, rect.width, rect.height)) {
      if (!sized || ++c.age >= kCornerRefresh) {
        c.age = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
        glViewport(0, 0, rect.width, rect.height);
        const Color cc = camera.clearColor;
        glClearColor(cc.r, cc.g, cc.b, cc.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawView(frame, camera, viewProj);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
      }
      glBindFramebuffer(GL_READ_FRAMEBUFFER, c.fbo);
      glBlitFramebuffer(0, 0, rect.width, rect.height, rect.x, rect.y, rect.x + rect.width,
                        rect.y + rect.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      // The target's depth under the picture is left as it is: no later camera reads it (each
      // clears the depth it draws over), and clearing it would cost a draw over the rectangle.
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
      return;
    }
  }
  glViewport(rect.x, rect.y, rect.width, rect.height);
  glScissor(rect.x, rect.y, rect.width, rect.height);
  if (first && !whole) {
    // What no camera covers stays black.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_SCISSOR_TEST);
  if (first || !whole) {
    const Color c = camera.clearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  drawView(frame, camera, viewProj);
}

bool GlRenderBackend::Impl::sizeCorner(CornerView& c, int w, int h) {
  if (!c.fbo) {
    glGenFramebuffers(1, &c.fbo);
    glGenRenderbuffers(1, &c.colour);
    glGenRenderbuffers(1, &c.depth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, c.colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, c.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c.colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c.depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  c.width = complete ? w : 0;
  c.height = complete ? h : 0;
  return complete;
}

void GlRenderBackend::Impl::drawView(const FrameDescription& frame, const CameraView& camera,
                                     const Mat4& viewProj) {
  glUseProgram(program);
  glBindVertexArray(vao);

  DrawState state;
  glFrontFace(GL_CW);
  // Only what the camera can see, nearest first: what lies behind is then mostly rejected by the
  // depth test before it is shaded. Equal depths keep the frame's order.
  const Frustum frustum(viewProj);
  if (batcher) {
    drawBatches(frame, camera, frustum, viewProj);
  } else {
    collectNearFirst(frame, camera, frustum);
    for (const auto& [depth, i] : nearFirst)
      drawItem(frame.items[i], transforms[i], itemTextures[i], viewProj, state);
  }

  if (!blended.empty()) {
    // Farthest first, each over what is behind it; blended items test depth but write none.
    farFirst.clear();
    for (const auto& [unused, i] : blended) {
      const Vec3 d = frame.items[i].position - camera.position;
      if (!frustum.outside(frame.items[i].position, transforms[i].radius))
        farFirst.emplace_back(Vec3::dot(d, d), i);
    }
    std::sort(farFirst.begin(), farFirst.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const auto& [distance, i] : farFirst)
      drawItem(frame.items[i], transforms[i], itemTextures[i], viewProj, state);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  drawStrips(frame, camera, viewProj);
}

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {
  assert(glGetString(GL_VERSION) != nullptr && "GlRenderBackend needs a current OpenGL context");
  Impl& d = *impl_;
  std::string error;
  d.program = linkGlProgram(kVertexShader, kFragmentShader, error);
  if (!d.program) {
    Log::write("GL renderer: the shader program did not build (" + error +
               "); frames will show the clear colour only");
  } else {
    d.uModelViewProjection = glGetUniformLocation(d.program, "uModelViewProjection");
    d.uNormalToWorld = glGetUniformLocation(d.program, "uNormalToWorld");
    d.uToLight = glGetUniformLocation(d.program, "uToLight");
    d.uLightColor = glGetUniformLocation(d.program, "uLightColor");
    d.uAmbient = glGetUniformLocation(d.program, "uAmbient");
    d.uColor = glGetUniformLocation(d.program, "uColor");
    d.uEmission = glGetUniformLocation(d.program, "uEmission");
    d.uTextured = glGetUniformLocation(d.program, "uTextured");
    d.uMeshSize = glGetUniformLocation(d.program, "uMeshSize");
    d.uSize = glGetUniformLocation(d.program, "uSize");
    d.uMetresPerRepeat = glGetUniformLocation(d.program, "uMetresPerRepeat");
    glUseProgram(d.program);
    glUniform1i(glGetUniformLocation(d.program, "uTexture"), 0);
    glUseProgram(0);
  }
  d.uploadMeshes();
  d.setUpStrips();
  if (d.program) d.setUpBatches();
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);  // the drawable's size until setViewport says otherwise
  d.width = viewport[2];
  d.height = viewport[3];
}

GlRenderBackend::~GlRenderBackend() {
  impl_->batcher.reset();
  for (const Impl::BatchProgram& b : impl_->batchPrograms) glDeleteProgram(b.program);
  glDeleteProgram(impl_->program);
  glDeleteVertexArrays(1, &impl_->vao);
  glDeleteBuffers(1, &impl_->vbo);
  glDeleteBuffers(1, &impl_->ebo);
  glDeleteProgram(impl_->stripProgram);
  glDeleteVertexArrays(1, &impl_->stripVao);
  glDeleteBuffers(1, &impl_->stripVbo);
  for (const auto& [name, texture] : impl_->textures) glDeleteTextures(1, &texture.id);
  for (const Impl::CornerView& c : impl_->corners) {
    glDeleteFramebuffers(1, &c.fbo);
    glDeleteRenderbuffers(1, &c.colour);
    glDeleteRenderbuffers(1, &c.depth);
  }
}

void GlRenderBackend::addTexture(const std::string& name, const TextureImage& image, Vec2 metresPerRepeat) {
  impl_->addTexture(name, image, metresPerRepeat);
}

size_t GlRenderBackend::batchedItems() const { return impl_->batcher ? impl_->batcher->batchedCount() : 0; }

void GlRenderBackend::setViewport(int width, int height) {
  impl_->width = std::max(width, 0);
  impl_->height = std::max(height, 0);
}

void GlRenderBackend::Impl::addTexture(const std::string& name, const TextureImage& image,
                                       Vec2 metresPerRepeat) {
  assert(!image.empty() &&
         image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4 &&
         "addTexture needs a whole RGBA picture");
  Texture& t = textures[name];
  if (!t.id) glGenTextures(1, &t.id);
  // Whole metres at least a hair above 0: a repeat of 0 would tile without end.
  auto usable = [](float m) { return std::isfinite(m) && m > 1e-3f ? m : 1.0f; };
  t.metresPerRepeat = {usable(metresPerRepeat.x), usable(metresPerRepeat.y)};
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.id);
  GLint unpackAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up in the order given: t = 0 is the picture's top row (the shader maps it to the top).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Linear within the nearest level: on a software rasterizer filtering between levels too costs
  // about a third of a frame, and the subtle pictures hide the step from one level to the next.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  reportedTextures.erase(name);
  if (batcher) batcher->dropAll();  // its coordinates, or a name that drew plain until now
}

const GlRenderBackend::Impl::Texture* GlRenderBackend::Impl::textureOf(const Material& m) {
  if (m.texture.empty()) return nullptr;
  if (const auto it = textures.find(m.texture); it != textures.end()) return &it->second;
  if (reportedTextures.insert(m.texture).second)
    Log::write("GL renderer: no texture '" + m.texture +
               "'; what names it draws in its colour alone (reported once)");
  return nullptr;
}

void GlRenderBackend::Impl::drawCameras(const FrameDescription& frame) {
  transforms.resize(frame.items.size());
  itemTextures.resize(frame.items.size());
  opaque.clear();
  blended.clear();
  for (uint32_t i = 0; i < frame.items.size(); ++i) {
    const DrawItem& item = frame.items[i];
    const float alpha = item.material.color.a;
    if (alpha <= 0) continue;  // blends to nothing
    describeTransform(item, transforms[i]);
    itemTextures[i] = textureOf(item.material);
    if (alpha < 1)
      blended.emplace_back(0.0f, i);
    else
      opaque.push_back(i);
  }

  if (batcher) batcher->update(frame.items, opaque, transforms, itemTextures);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glUseProgram(program);
  glBindVertexArray(vao);
  glActiveTexture(GL_TEXTURE0);

  Vec3 lightDirection = kDefaultLightDirection;
  Color lightColor = Color::white();
  float intensity = 1;
  for (const LightView& l : frame.lights) {
    if (l.type != LightType::Directional) continue;
    lightDirection = l.direction;
    lightColor = l.color;
    intensity = l.intensity;
    break;
  }
  const Vec3 toLight = -lightDirection.normalized();
  glUniform3f(uToLight, toLight.x, toLight.y, toLight.z);
  glUniform3f(uLightColor, lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity);
  glUniform3f(uAmbient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
  if (batcher) {
    for (const BatchProgram& b : batchPrograms) {
      glUseProgram(b.program);
      glUniform3f(b.uToLight, toLight.x, toLight.y, toLight.z);
      glUniform3f(b.uLightColor, lightColor.r * intensity, lightColor.g * intensity,
                  lightColor.b * intensity);
      glUniform3f(b.uAmbient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
    }
    glUseProgram(program);
  }

  // The first camera that draws at all clears first; one that covers no pixel is passed over.
  bool first = true;
  size_t corner = 0;
  for (CornerView& c : corners) c.used = false;
  for (const CameraView& camera : frame.cameras) {
    const PixelRect rect = pixelRect(camera.viewport, width, height);
    if (rect.empty()) continue;
    const bool whole = rect.x == 0 && rect.y == 0 && rect.width == width && rect.height == height;
    drawCamera(frame, camera, first, !first && !whole ? corner++ : 0);
    first = false;
  }
  for (CornerView& c : corners)
    if (!c.used) c.width = c.height = 0;  // drawn afresh when it comes back
  if (first) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glViewport(0, 0, width, height);
}

void GlRenderBackend::drawFrame(const FrameDescription& frame) {
  Impl& d = *impl_;
  if (d.width <= 0 || d.height <= 0) return;  // a minimised window: nothing to draw into

  glViewport(0, 0, d.width, d.height);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &d.target);
  glDisable(GL_SCISSOR_TEST);  // it would clip the clears
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Colour blends by alpha; the target's alpha stays opaque so screenshots and compositing see
  // what the window shows.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  if (frame.cameras.empty() || !d.program) {
    const Color c = frame.cameras.empty() ? Color::black() : frame.cameras.front().clearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    d.drawCameras(frame);
  }

  // The state the header promises to the pass drawn next.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);

#ifndef NDEBUG
  if (const GLenum error = glGetError(); error != GL_NO_ERROR && !d.reportedGlError) {
    Log::write("GL renderer: GL error " + std::to_string(error) + " while drawing frame " +
               std::to_string(frame.frame) + " (reported once)");
    d.reportedGlError = true;
  }
#endif
}

bool GlRenderBackend::screenshot(const std::filesystem::path& path, std::string& error) {
  const Impl& d = *impl_;
  if (d.width <= 0 || d.height <= 0) {
    error = "the viewport is empty (" + std::to_string(d.width) + "x" + std::to_string(d.height) + ")";
    return false;
  }
  if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the bound framebuffer cannot be read";
    return false;
  }
  const size_t row = static_cast<size_t>(d.width) * 3;
  std::vector<unsigned char> pixels(row * static_cast<size_t>(d.height));
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  while (glGetError() != GL_NO_ERROR) {
  }
  glReadPixels(0, 0, d.width, d.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  const GLenum readError = glGetError();
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  if (readError != GL_NO_ERROR) {
    error = "reading the pixels failed (GL error " + std::to_string(readError) + ")";
    return false;
  }
  // GL rows run bottom to top; PNG rows top to bottom.
  std::vector<unsigned char> flipped(pixels.size());
  for (size_t y = 0; y < static_cast<size_t>(d.height); ++y)
    std::copy_n(pixels.data() + (static_cast<size_t>(d.height) - 1 - y) * row, row, flipped.data() + y * row);
  if (!stbi_write_png(path.string().c_str(), d.width, d.height, 3, flipped.data(), static_cast<int>(row))) {
    error = "could not write '" + path.string() + "'";
    return false;
  }
  return true;
}

}  // namespace eng
