/*
 * Turns Dear ImGui's draw lists into OpenGL draw calls, using one vertex layout and two programs:
 * one scales vertex alpha by the atlas coverage, the other outputs the vertex colour alone. The
 * constructor does the one-time work of linking programs, uploading the atlas and recording the
 * layout. draw() then streams each list through the same two buffers and walks its commands, where
 * the texture id of a command chooses both program and blending. The two fill ids are only
 * compared, never bound as textures.
 */
#include "engine/ui/backend/ImGuiGlDraw.h"

#include <SDL_opengl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/backend/GlProgram.h"

namespace eng {
namespace {

// The three attribute locations must match the indices given to glVertexAttribPointer in the
// constructor. Both programs share this stage, so one vertex array serves them both.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// The atlas holds coverage only: white glyphs, their alpha in the red channel.
constexpr const char* kTexturedFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
)";

constexpr const char* kFlatFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Ids no GL texture has: addresses of our own, far above the small numbers GL names textures by.
const char kFlatFill = 0;
// Only the addresses matter. Two distinct objects never share one, so the markers stay apart
// although their values are equal.
const char kOpaqueFill = 0;

// Returns 0 after logging when linking fails; the constructor then skips that program's uniforms
// and draw() issues no commands.
GLuint link(const char* fragmentSource) {
  std::string error;
  const GLuint program = linkGlProgram(kVertexShader, fragmentSource, error);
  if (!program) Log::write("UI renderer: a shader program did not build: " + error);
  return program;
}

}  // namespace

// ImTextureID is a non-const pointer, hence the cast; the address is used for comparison and
// nothing here writes through it.
ImTextureID flatFillTexture() { return const_cast<char*>(&kFlatFill); }
ImTextureID opaqueFillTexture() { return const_cast<char*>(&kOpaqueFill); }

ImGuiGlDraw::ImGuiGlDraw(ImFontAtlas& atlas) {
  textured_ = link(kTexturedFragmentShader);
  flat_ = link(kFlatFragmentShader);
  if (textured_) {
    texturedProjection_ = glGetUniformLocation(textured_, "uProjection");
    // glUniform1i acts on the current program, so it must be bound first. Unit 0 is the unit
    // draw() activates before binding textures.
    glUseProgram(textured_);
    glUniform1i(glGetUniformLocation(textured_, "uAtlas"), 0);
    glUseProgram(0);
  }
  if (flat_) flatProjection_ = glGetUniformLocation(flat_, "uProjection");

  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLint unpack = 4;
  // Rows are tightly packed at one byte per pixel. With an alignment of 4, a 510-pixel row would
  // be read as 512 bytes and each following row would shift by two. The caller's setting is put
  // back afterwards.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The GL name is widened to pointer size to fit ImTextureID; draw() reverses the cast before
  // binding.
  atlas.SetTexID(
      reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture_)));  // NOLINT(performance-no-int-to-ptr)

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);  // recorded in the vertex array
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        bufferOffset(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), bufferOffset(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // Normalised bytes: 255 reaches the shader as 1.0, so the packed colour needs no scaling there.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        bufferOffset(offsetof(ImDrawVert, col)));
  // The vertex array is unbound while the index buffer is still bound; unbinding that buffer first
  // would erase it from the recorded state.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

ImGuiGlDraw::~ImGuiGlDraw() {
  // GL ignores deletion of name 0, so a program that failed to link needs no check.
  glDeleteProgram(textured_);
  glDeleteProgram(flat_);
  glDeleteTextures(1, &texture_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ebo_);
}

void ImGuiGlDraw::draw(const ImDrawData& data, int width, int height) {
  glViewport(0, 0, width, height);
  if (width <= 0 || height <= 0 || !textured_ || !flat_) return;
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own source factor so that it accumulates. Alpha 0.5 over an opaque target gives
  // 0.5 + 1 * 0.5 = 1; with the colour factors it would fall to 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);

  // Pixels to clip space, y down; the display's top-left corner may not be (0, 0).
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Column-major, so the translation sits in elements 12 and 13. For a 1280x720 display at (0, 0),
  // x = 0 maps to -1 and 1280 to 1, while y = 0 maps to 1 and 720 to -1.
  const float projection[16] = {
      2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  // Uniform values belong to a program, so each one is made current and given the matrix.
  glUseProgram(flat_);
  glUniformMatrix4fv(flatProjection_, 1, GL_FALSE, projection);
  glUseProgram(textured_);
  glUniformMatrix4fv(texturedProjection_, 1, GL_FALSE, projection);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);

  enum class Mode { None, Textured, Flat, Opaque };
  // None means the program and blending are unknown, which makes the next command set both.
  Mode mode = Mode::None;
  ImTextureID bound = nullptr;
  constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    // glBufferData replaces the whole store, so a list never depends on the size or contents of
    // the one before.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value, not a callable function.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        mode = Mode::None;
        continue;
      }
      const ImVec2 scale = data.FramebufferScale;
      const float x0 = (cmd.ClipRect.x - l) * scale.x, y0 = (cmd.ClipRect.y - t) * scale.y;
      const float x1 = (cmd.ClipRect.z - l) * scale.x, y1 = (cmd.ClipRect.w - t) * scale.y;
      // A negative size would make glScissor fail and leave the previous command's rectangle in
      // force.
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      // The scissor origin is the bottom-left corner. In a 720-pixel-high target, a clip from y
      // 100 to 150 becomes y = 570 with height 50.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      const ImTextureID id = cmd.GetTexID();
      const Mode want = id == opaqueFillTexture() ? Mode::Opaque
                        : id == flatFillTexture() ? Mode::Flat
                                                  : Mode::Textured;
      // Flat and Opaque share a program, so switching between them changes blending only.
      if (want != mode) {
        if (want == Mode::Textured)
          glUseProgram(textured_);
        else if (mode == Mode::Textured || mode == Mode::None)
          glUseProgram(flat_);
        if (want == Mode::Opaque)
          glDisable(GL_BLEND);
        else
          glEnable(GL_BLEND);
        mode = want;
      }
      // Fills leave the texture binding alone, so text that follows a fill on the same atlas needs
      // no new bind.
      if (want == Mode::Textured && id != bound) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<uintptr_t>(id)));
        bound = id;
      }
      // VtxOffset is added to each index, which lets 16-bit indices reach vertices beyond the
      // first 65536 of a list. IdxOffset counts indices and is converted to bytes.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
                               bufferOffset(cmd.IdxOffset * sizeof(ImDrawIdx)),
                               static_cast<GLint>(cmd.VtxOffset));
    }
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace eng
