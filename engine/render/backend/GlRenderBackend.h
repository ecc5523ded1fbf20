#pragma once
// The window's 3D renderer on OpenGL 3.3 core: the primitive meshes with their material colours,
// depth testing, one directional light plus ambient, perspective cameras in depth order.
// Construct, use and destroy it with an OpenGL 3.3 (or later) core context current on the calling
// thread; it draws into whatever framebuffer is bound when drawFrame runs, over the viewport
// given by setViewport (until then, the GL viewport current at construction). The target needs a
// depth buffer.
//
// Frame contract: each camera draws into its viewport rectangle of the target (cut to it; one that
// covers no pixel is passed over), with the rectangle's aspect ratio. The first camera clears colour
// (its clear colour) and depth of its rectangle, and what lies outside it to black; a later camera
// that covers the whole target clears depth only, one that covers part of it (a corner view)
// clears colour and depth of its rectangle (drawn through a picture of its own, it leaves the
// target's depth there as it found it); with no camera the target is cleared to black. Opaque
// items draw in the frame's order, then those with alpha below 1 blend over them, farthest first,
// without writing depth; alpha 0 draws nothing. Ribbons (StripItem) draw last, unlit in their
// vertex colours, blended, testing depth without writing it, both faces. A material that names a texture
// added with addTexture draws it as Texture.h tells (mipmapped, filtered linearly within the nearest
// level, repeating); one that names no known texture draws in its colour alone, reported once
// per name in the log. A camera with an unusable field of view or clip range is drawn with those held
// to a usable range, and reported once in the log.
//
// Opaque items draw through batches (StaticBatcher.h), which show them as they would look one by
// one: those that stay the same for a while from static batches kept per cell, the rest a camera
// sees from one batch made for its view, each nearest first.
//
// GL state after drawFrame: no program and no vertex array bound; depth test, face culling,
// blending and scissor test disabled; depth writes and all colour channels on; front face
// counter-clockwise; blend equation add, blend function (src alpha, one minus src alpha) for colour
// and (one, one minus src alpha) for alpha; the clear colour the last one used; the GL viewport the
// one given by setViewport; the bound framebuffers as they were; texture unit 0 active with no 2D
// texture bound. With an empty viewport (0 wide or high) drawFrame touches nothing. Construction leaves no
// vertex array or array buffer bound.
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
  // Uploads the picture with its mipmaps (texture unit 0 active and no 2D texture bound after).
  void addTexture(const std::string& name, const TextureImage& image, Vec2 metresPerRepeat) override;
  // Reads the viewport's pixels of the bound read framebuffer into an RGB PNG (top row first): call
  // it before the window's buffers swap, or with the frame's own framebuffer bound.
  bool screenshot(const std::filesystem::path& path, std::string& error) override;
  // How many of the last frame's items static batches drew.
  size_t batchedItems() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
