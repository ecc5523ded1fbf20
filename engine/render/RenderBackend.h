#pragma once
// What the RenderSystem hands a renderer once a frame, and what it asks of one.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace eng {

class Camera;
class Renderer;

struct CameraView {
  const Camera* camera = nullptr;  // valid for the drawFrame call only
  Vec3 position;
  Quat rotation;  // looks along rotation * +Z
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  Color clearColor;
  float depth = 0;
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

// Cameras in increasing depth (each draws every item over the previous one); items in the order
// their renderers woke.
struct FrameDescription {
  int64_t frame = 0;
  std::vector<CameraView> cameras;
  std::vector<LightView> lights;
  Color ambient;
  std::vector<DrawItem> items;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the frame (a window backend presents it after the UI is drawn over it).
  virtual void drawFrame(const FrameDescription& frame) = 0;
  // Writes the last drawn frame to path as a PNG. False, with the reason in error, when it cannot.
  virtual bool screenshot(const std::filesystem::path& path, std::string& error) = 0;
};

}  // namespace eng
