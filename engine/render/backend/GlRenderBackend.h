#pragma once
// The window's 3D renderer on OpenGL 3.3 core: the primitive meshes with their material colours,
// depth testing, one directional light plus ambient, perspective cameras in depth order.
// Construct, use and destroy it with an OpenGL 3.3 (or later) core context current on the calling
// thread; it draws into whatever framebuffer is bound when drawFrame runs, over the viewport
// given by setViewport.
#include <memory>

#include "engine/render/RenderBackend.h"

namespace eng {

class GlRenderBackend final : public RenderBackend {
 public:
  GlRenderBackend();
  ~GlRenderBackend() override;
  GlRenderBackend(const GlRenderBackend&) = delete;
  GlRenderBackend& operator=(const GlRenderBackend&) = delete;

  // Pixel size of the target; the aspect ratio of every camera follows it.
  void setViewport(int width, int height);
  void drawFrame(const FrameDescription& frame) override;
  // Reads the bound framebuffer into a PNG (rows flipped to top-left origin).
  bool screenshot(const std::filesystem::path& path, std::string& error) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
