#pragma once
// The 3D side of a frame: the renderers, cameras, lights and legacy animations of the loaded
// scenes, the ambient light, and the backend that draws (null by default).
//
// Frame contract (drawScene, after the frame's lateUpdate hooks): every enabled Animation on an
// active object advances by the scaled deltaTime and samples its pose; then the frame is
// described (see RenderBackend.h) from what is visible at that moment and handed to the backend.
// lastFrame() keeps that description until the next frame. A backend that draws nothing
// (drawsFrames() false, the null one) is handed no frame: the description is then made at the
// first lastFrame() call after drawScene, from what is visible at that call.
// Describing redoes only what changed since the previous description: an item whose renderer,
// transform and material are as they were is kept as it is.
// Textures: a material names one defined here (defineTexture). Its picture is made only for a
// backend that draws frames (RenderBackend::addTexture), when that backend is set or, while one is,
// as the texture is defined: a headless run makes none.
// Restart contract: reset() forgets every component (none is left after teardown), the ambient
// light goes back to its default, and the last frame is cleared; the textures defined stay.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class Animation;
class Camera;
class Light;
class Renderer;
class StripRenderer;

class RenderSystem final : public System {
 public:
  static constexpr Color kDefaultAmbient{0.21f, 0.23f, 0.26f, 1};

  RenderSystem();
  ~RenderSystem() override;

  void setBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& backend() { return *backend_; }

  Color ambientLight = kDefaultAmbient;

  // Defines (or redefines) the texture materials name `name`.
  void defineTexture(const std::string& name, TextureDefinition definition);
  bool hasTexture(const std::string& name) const { return textures_.contains(name); }

  // Writes the last drawn frame as a PNG; false, with a log line giving the reason, if it cannot.
  bool screenshot(const std::filesystem::path& path);
  const FrameDescription& lastFrame();

  // In the order they woke; inactive and disabled ones included.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }

  // Called from the components' awake() and onDestroy().
  void add(Renderer* r);
  void remove(Renderer* r);
  void add(Camera* c);
  void remove(Camera* c);
  void add(Light* l);
  void remove(Light* l);
  void add(Animation* a);
  void remove(Animation* a);
  void add(StripRenderer* s);
  void remove(StripRenderer* s);

  void drawScene() override;
  void reset() override;

 private:
  void describe();
  // Makes the texture's picture and hands it to the backend, if that backend draws.
  void handOver(const std::string& name, const TextureDefinition& definition);

  std::unique_ptr<RenderBackend> backend_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<Animation*> animations_;
  std::vector<Animation*> animationsWalked_;  // drawScene's snapshot of animations_ (kept for its storage)
  std::vector<StripRenderer*> strips_;
  std::map<std::string, TextureDefinition> textures_;
  FrameDescription lastFrame_;
  std::vector<uint64_t> itemStamps_;  // per item of lastFrame_: its transform's world stamp
  bool described_ = true;             // lastFrame_ describes the last drawScene's frame
};

}  // namespace eng
