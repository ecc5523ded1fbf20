/*
 * Bakes a regular and a bold face at several pixel sizes into one Dear ImGui font atlas, then
 * wraps, aligns and draws text with them. The constructor runs load, so the baked list is filled
 * before any other method reads it. For each text, pick chooses the baked size closest to the
 * wanted one, layout splits the text into placed lines, and draw sends those to an ImGui draw
 * list. Text is measured and drawn at the requested size, with ImGui scaling the baked glyphs.
 */
#include "engine/ui/backend/ImGuiFonts.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Pixel sizes baked into the atlas: a ladder of about 1.35x, so that text at any size between is
// scaled by at most ~16% from a baked size, which keeps it crisp at phone-like sizes.
constexpr float kBakedSizes[] = {13, 17, 22, 29, 38, 50, 66, 88};

// Basic Latin, Latin-1, and the typographic marks game texts use (dashes, quotes, bullet,
// ellipsis, euro sign).
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2022,
                                    0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC, 0};

// An empty file counts as a failure too, so load never hands the atlas an empty buffer.
bool readFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

float textWidth(const ImFont* font, float size, const char* begin, const char* end) {
  return font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
}

// Splits one paragraph (no "\n") into lines no wider than maxWidth, breaking at spaces.
void wrapParagraph(const ImFont* font, float size, std::string_view p, float maxWidth,
                   std::vector<std::string_view>& out) {
  auto trimRight = [](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  // The half pixel of slack keeps a text that just fits from wrapping over a rounding difference.
  // A width of zero or less turns wrapping off, and an empty paragraph still yields a row, so
  // blank lines keep their height.
  if (!(maxWidth > 0) || textWidth(font, size, p.data(), p.data() + p.size()) <= maxWidth + 0.5f) {
    out.push_back(trimRight(p));
    return;
  }
  size_t start = 0;
  while (start < p.size()) {
    size_t fit = std::string_view::npos;  // end of the longest run of whole words that fits
    size_t i = start;
    while (true) {
      size_t space = p.find(' ', i);
      const size_t wordEnd = space == std::string_view::npos ? p.size() : space;
      const std::string_view candidate = trimRight(p.substr(start, wordEnd - start));
      const float w = textWidth(font, size, candidate.data(), candidate.data() + candidate.size());
      // The first word is accepted even when it is too wide, so it overhangs rather than being
      // split. For a width of 100, with "aa" measuring 40, "aa bb" 90 and "aa bb cc" 140, fit
      // moves from 2 to 5 and stays there, giving the rows "aa bb" and "cc".
      if (w <= maxWidth + 0.5f || fit == std::string_view::npos) fit = wordEnd;
      if (w > maxWidth + 0.5f || wordEnd == p.size()) break;
      i = wordEnd + 1;
    }
    out.push_back(trimRight(p.substr(start, fit - start)));
    start = fit;
    while (start < p.size() && p[start] == ' ') ++start;
  }
}

}  // namespace

unsigned int imColor(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

ImGuiFonts::ImGuiFonts() : atlas_(std::make_unique<ImFontAtlas>()) { load(); }
ImGuiFonts::~ImGuiFonts() = default;

const ImGuiFonts& ImGuiFonts::shared() {
  // Built at the first call, so the font files are read only once for all users of the shared
  // instance.
  static const ImGuiFonts fonts;
  return fonts;
}

void ImGuiFonts::load() {
  ImFontAtlas& atlas = *atlas_;
  fileData_.reserve(2);  // the atlas keeps pointers into these strings
  std::string regular, bold;
  if (!readFile(kRegularPath, regular)) {
    Log::write(std::string("UI text: ") + kRegularPath +
               " not found (install fonts-dejavu-core); drawing text with the built-in font");
    ImFont* font = atlas.AddFontDefault();
    // The built-in font serves as both faces, so pick returns it for any size and for bold.
    baked_.push_back({font->FontSize, font, font});
    atlas.Build();
    return;
  }
  const bool haveBold = readFile(kBoldPath, bold);
  if (!haveBold)
    Log::write(std::string("UI text: ") + kBoldPath + " not found; bold text uses the regular face");
  fileData_.push_back(std::move(regular));
  if (haveBold) fileData_.push_back(std::move(bold));

  auto add = [&](std::string& data, float size) {
    ImFontConfig cfg;
    // The atlas must not free these bytes, which belong to the strings in fileData_.
    cfg.FontDataOwnedByAtlas = false;
    cfg.OversampleH = size <= 22 ? 2 : 1;  // subpixel placement matters for small text only
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    return atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), size, &cfg, kGlyphRanges);
  };
  for (float size : kBakedSizes) {
    ImFont* r = add(fileData_[0], size);
    // Without a bold file the regular font fills the bold slot, so pick needs no special case.
    ImFont* b = haveBold ? add(fileData_[1], size) : r;
    baked_.push_back({size, r, b});
  }
  atlas.TexDesiredWidth = 4096;
  atlas.Build();
}

ImFont* ImGuiFonts::pick(float pixelSize, bool bold) const {
  const Baked* best = &baked_.front();  // load() bakes at least the built-in font
  float bestDistance = FLT_MAX;
  // Distances are compared as ratios, since scaling is what blurs the glyphs: 33.4 goes to 38
  // (factor 1.14) rather than 29 (factor 1.15), although 29 is nearer in pixels. The floor of 1
  // keeps the logarithm finite for zero or negative sizes.
  const float want = std::log(std::max(pixelSize, 1.0f));
  for (const Baked& b : baked_) {
    const float d = std::fabs(std::log(b.size) - want);
    if (d < bestDistance) {
      bestDistance = d;
      best = &b;
    }
  }
  return bold ? best->bold : best->regular;
}

std::vector<ImGuiFonts::Line> ImGuiFonts::layout(const Rect& rect, std::string_view text, float pixelSize,
                                                 UiHAlign hAlign, UiVAlign vAlign, bool bold) const {
  std::vector<Line> lines;
  if (text.empty() || !(pixelSize > 0)) return lines;
  const ImFont* font = pick(pixelSize, bold);
  std::vector<std::string_view> rows;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string_view paragraph =
        text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
    wrapParagraph(font, pixelSize, paragraph, rect.width, rows);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  const float lineHeight = pixelSize;
  // Two rows of 20 pixels in a rect at y 100 and 100 high make a block of 40, which starts at 130
  // for Middle and 160 for Bottom. A block taller than the rect runs past it; nothing is clipped
  // here.
  const float blockHeight = lineHeight * static_cast<float>(rows.size());
  float y = rect.y;
  if (vAlign == UiVAlign::Middle)
    y += (rect.height - blockHeight) / 2;
  else if (vAlign == UiVAlign::Bottom)
    y += rect.height - blockHeight;
  for (std::string_view row : rows) {
    const float w = textWidth(font, pixelSize, row.data(), row.data() + row.size());
    float x = rect.x;
    if (hAlign == UiHAlign::Center)
      x += (rect.width - w) / 2;
    else if (hAlign == UiHAlign::Right)
      x += rect.width - w;
    // Only the stored position is rounded to whole pixels; y itself keeps its fraction, so
    // rounding errors do not add up over many rows.
    lines.push_back({row, std::round(x), std::round(y)});
    y += lineHeight;
  }
  return lines;
}

void ImGuiFonts::draw(ImDrawList& list, const Rect& rect, std::string_view text, float pixelSize,
                      Color colour, UiHAlign hAlign, UiVAlign vAlign, bool bold) const {
  if (colour.a <= 0) return;
  const ImU32 col = imColor(colour);
  // Same arguments as in layout, so the glyphs drawn are those whose widths were measured.
  ImFont* font = pick(pixelSize, bold);
  for (const Line& line : layout(rect, text, pixelSize, hAlign, vAlign, bold))
    if (!line.text.empty())
      list.AddText(font, pixelSize, ImVec2(line.x, line.y), col, line.text.data(),
                   line.text.data() + line.text.size());
}

}  // namespace eng
