#pragma once
// What the RenderSystem hands a renderer once a frame, and what it asks of one.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace eng {

class Camera;
class Renderer;
class StripRenderer;

struct CameraView {
  const Camera* camera = nullptr;  // valid for the drawFrame call only
  Vec3 position;
  Quat rotation;  // looks along rotation * +Z
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  Color clearColor;
  float depth = 0;
  // The part of the target the camera draws into, as fractions of its size: x, y of the top-left
  // corner, then width and height. The camera's aspect ratio is the rectangle's.
  Rect viewport{0, 0, 1, 1};
  bool main = false;  // the camera Camera::main() returns
};

struct LightView {
  LightType type = LightType::Directional;
  Vec3 direction;  // unit, the way the light travels
  Color color;
  float intensity = 1;
};

// One visible renderer: its mesh in world space (the object's world position, rotation and
// lossy scale) and its material.
struct DrawItem {
  const Renderer* renderer = nullptr;  // valid for the drawFrame call only
  MeshKind mesh = MeshKind::Box;
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
  Material material;
};

// One point of a ribbon: its centre in world space, its full width across and its colour.
struct StripPoint {
  Vec3 position;
  float width = 0.1f;
  Color color;
};

// A ribbon through its points in order, turned about its own line to face each camera, its width
// and colour blended from point to point; alpha blends it over what it crosses.
struct StripItem {
  const StripRenderer* renderer = nullptr;  // valid for the drawFrame call only
  std::vector<StripPoint> points;           // two or more
};

// Cameras in increasing depth (each draws every item over the previous one); items in the order
// their renderers woke.
struct FrameDescription {
  int64_t frame = 0;
  std::vector<CameraView> cameras;
  std::vector<LightView> lights;
  Color ambient;
  std::vector<DrawItem> items;
  std::vector<StripItem> strips;  // in the order their renderers woke
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the frame (a window backend presents it after the UI is drawn over it).
  virtual void drawFrame(const FrameDescription& frame) = 0;
  // False for a backend that draws nothing: the RenderSystem then hands it no frames and
  // describes one only when asked for it (RenderSystem::lastFrame()).
  virtual bool drawsFrames() const { return true; }
  // A texture that materials may name from now on (one of the same name is replaced), with how it
  // lies on a mesh (Texture.h). The RenderSystem hands each defined texture to a backend that draws
  // frames, once: when the backend is set, or when the texture is defined while it is.
  virtual void addTexture(const std::string& name, const TextureImage& image, Vec2 metresPerRepeat) {
    (void)name, (void)image, (void)metresPerRepeat;
  }
  // Writes the last drawn frame to path as a PNG. False, with the reason in error, when it cannot.
  virtual bool screenshot(const std::filesystem::path& path, std::string& error) = 0;
};

}  // namespace eng
