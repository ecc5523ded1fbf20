#pragma once
// The window's UI fonts: DejaVu Sans (regular and bold) from the system's fonts-dejavu-core,
// baked into Dear ImGui's font atlas at a ladder of pixel sizes, and the text layout the UI and
// the GUI pass share (wrapping at the rect's width, "\n" line breaks, alignment in the rect).
//
// One set exists per process (shared()), built on first use, so that a window opened again (or
// one per test) does not bake the fonts again: every ImGui context is created on its atlas. When a
// font file is missing it logs one line and falls back to ImGui's built-in font. draw() needs an
// ImGui frame (between NewFrame and Render).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiText.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace eng {

class ImGuiFonts {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // The process's fonts, loaded and baked on the first call (main thread).
  static const ImGuiFonts& shared();
  ~ImGuiFonts();

  // What ImGui::CreateContext takes to share the baked fonts.
  ImFontAtlas* atlas() const { return atlas_.get(); }

  // The baked font nearest to a pixel size (text at other sizes is scaled from it).
  ImFont* pick(float pixelSize, bool bold) const;

  // Draws text inside rect (screen pixels): paragraphs split at "\n", each wrapped at word
  // boundaries to the rect's width (a word wider than the rect keeps a line of its own), lines
  // aligned horizontally in the rect and the block vertically. Text is not clipped to the rect.
  void draw(ImDrawList& list, const Rect& rect, std::string_view text, float pixelSize, Color colour,
            UiHAlign hAlign, UiVAlign vAlign, bool bold) const;

  struct Line {
    std::string_view text;
    float x = 0, y = 0;  // top-left of the line, pixels
  };
  // The lines draw() would draw and where.
  std::vector<Line> layout(const Rect& rect, std::string_view text, float pixelSize, UiHAlign hAlign,
                           UiVAlign vAlign, bool bold) const;

 private:
  struct Baked {
    float size;
    ImFont* regular;
    ImFont* bold;
  };
  ImGuiFonts();
  void load();

  std::unique_ptr<ImFontAtlas> atlas_;
  std::vector<Baked> baked_;
  std::vector<std::string> fileData_;  // the TTF files; the atlas reads them while it builds
};

// ImGui's packed colour for an engine colour (components held within 0..1).
unsigned int imColor(Color c);

}  // namespace eng
