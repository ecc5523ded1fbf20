#pragma once
// Draws Dear ImGui's draw data on OpenGL 3.3 core: the window's renderer for the UI and the GUI
// pass. Text samples the font atlas (kept as one channel of coverage); plain fills need no texture,
// and a draw list marks them by pushing one of two texture ids around them:
//   flatFillTexture()   drawn in their vertex colours, blended (fills with alpha or soft edges);
//   opaqueFillTexture() the same without blending: only for fills of alpha 1 with hard edges
//                       (an ImDrawList rect without rounding), which then cost no read of the target.
// Construct, use and destroy it with an OpenGL 3.3 core context current.
#include <imgui.h>

namespace eng {

ImTextureID flatFillTexture();
ImTextureID opaqueFillTexture();

class ImGuiGlDraw {
 public:
  // Uploads the atlas's pixels and makes the new texture the atlas's texture id (ImGui's text
  // then refers to it); the atlas must be built.
  explicit ImGuiGlDraw(ImFontAtlas& atlas);
  ~ImGuiGlDraw();
  ImGuiGlDraw(const ImGuiGlDraw&) = delete;
  ImGuiGlDraw& operator=(const ImGuiGlDraw&) = delete;

  // Draws the lists in order into the bound framebuffer, whose size in pixels is width x height
  // (ImGui's display size times its framebuffer scale), each command cut to its clip rectangle.
  // GL state after: no program, vertex array or texture bound; blending, scissor, depth test and
  // face culling off; blend equation add, blend function (src alpha, one minus src alpha) for
  // colour and (one, one minus src alpha) for alpha; the GL viewport (0, 0, width, height).
  void draw(const ImDrawData& data, int width, int height);

 private:
  unsigned texture_ = 0;
  unsigned textured_ = 0, flat_ = 0;  // programs
  int texturedProjection_ = -1, flatProjection_ = -1;
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
};

}  // namespace eng
