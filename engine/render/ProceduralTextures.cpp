/*
 * Turns a few numbers into pictures: a generator supplies a function from a point in texels to a
 * colour, and paint averages it over each texel and multiplies in the grain. Variation comes from
 * hash01, read directly for the shade of a slab, pane or speck and through tiledNoise for soft
 * patches. Cell indices are wrapped before they are hashed, so both sides of a picture's edge read
 * the same values. Nothing is kept between calls.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace eng::textures {
namespace {

// 0..1 from whole numbers: the same inputs, the same value on every machine.
float hash01(int x, int y, uint32_t seed) {
  // Unsigned arithmetic keeps negative coordinates and overflow well defined. Without the + 1, x,
  // y and seed all zero would hash to exactly 0.
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               (seed + 1) * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Keeps 24 bits, which a float holds exactly, so the result stays below 1; converting all 32
  // could round up to it.
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// The remainder takes the sign of v, hence the correction: -1 with period 4 gives -1, then 3. The
// period must be positive.
int wrap(int v, int period) {
  const int m = v % period;
  return m < 0 ? m + period : m;
}

// Its slope is zero at 0 and 1, so neighbouring noise cells meet without a crease.
float fade(float t) { return t * t * (3 - 2 * t); }

// The brightness factor for one texel: broad noise and a per-texel speck, mixed by g.speckle and
// scaled by g.depth. With depth 0.15, speckle 0.4, broad 0.5 and speck 1 it is 1 - 0.15 × 0.7 =
// 0.895.
float grainAt(int x, int y, int width, int height, const Grain& g) {
  if (g.depth <= 0) return 1;
  const int cellsX = std::max(1, g.blotches);
  // Follows the picture's proportions to keep blotches about square: 8 cells across 256 × 128 give
  // 4 down.
  const int cellsY = std::max(1, static_cast<int>(std::lround(static_cast<float>(cellsX) * height / width)));
  float broad = 0, weights = 0, weight = 0.5f;
  // Doubling whole periods lets each octave tile. The loop stops once cells would be smaller than
  // texels: 8 cells on a 16 × 16 picture run at 8 and 16, not 32.
  for (int octave = 0, px = cellsX, py = cellsY; octave < 3 && px <= width && py <= height;
       ++octave, px *= 2, py *= 2, weight *= 0.6f) {
    broad += weight * tiledNoise(static_cast<float>(x) * px / width, static_cast<float>(y) * py / height, px,
                                 py, g.seed + static_cast<uint32_t>(octave));
    weights += weight;
  }
  // Brings the sum back to 0..1 however many octaves ran; weights stays 0 when not even the first
  // fitted.
  if (weights > 0) broad /= weights;
  const float speck = hash01(x, y, g.seed ^ 0x9e3779b9u);
  return 1 - g.depth * ((1 - g.speckle) * broad + g.speckle * speck);
}

// The average of shape over a 4 × 4 spread of points inside texel (x, y), in texel units: smooth
// edges where a shape's border crosses a texel.
template <class Shape>
Color supersampled(int x, int y, const Shape& shape) {
  constexpr int kSide = 4;
  Color sum{0, 0, 0, 0};
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      const Color c = shape(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / kSide,
                            static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / kSide);
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
      sum.a += c.a;
    }
  }
  constexpr float kInverse = 1.0f / (kSide * kSide);
  return {sum.r * kInverse, sum.g * kInverse, sum.b * kInverse, sum.a * kInverse};
}

Color shaded(Color c, float by) { return {c.r * by, c.g * by, c.b * by, c.a}; }

// Fills every texel with its supersampled shape, darkened by the grain.
template <class Shape>
TextureImage paint(int width, int height, const Grain& g, const Shape& shape) {
  // The generators clamp the size the same way for their own cell sizes, so the two must stay in
  // step.
  TextureImage image(std::max(1, width), std::max(1, height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.set(x, y, shaded(supersampled(x, y, shape), grainAt(x, y, image.width, image.height, g)));
  return image;
}

float fraction(float v) { return v - std::floor(v); }

}  // namespace

float tiledNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
  periodX = std::max(1, periodX);
  periodY = std::max(1, periodY);
  const float fx = std::floor(x), fy = std::floor(y);
  const int x0 = wrap(static_cast<int>(fx), periodX), y0 = wrap(static_cast<int>(fy), periodY);
  // The last lattice point's neighbour is the first: with period 4, x = 3.5 blends points 3 and 0.
  const int x1 = wrap(x0 + 1, periodX), y1 = wrap(y0 + 1, periodY);
  // Measured from the unwrapped floor, since x0 and y0 may already have been moved by whole
  // periods.
  const float tx = fade(x - fx), ty = fade(y - fy);
  const float top = hash01(x0, y0, seed) + (hash01(x1, y0, seed) - hash01(x0, y0, seed)) * tx;
  const float bottom = hash01(x0, y1, seed) + (hash01(x1, y1, seed) - hash01(x0, y1, seed)) * tx;
  return top + (bottom - top) * ty;
}

TextureImage grain(int width, int height, const Grain& g) {
  return paint(width, height, g, [](float, float) { return Color::white(); });
}

TextureImage slabs(int width, int height, const Slabs& s) {
  const int columns = std::max(1, s.columns), rows = std::max(1, s.rows);
  const float slabW = static_cast<float>(std::max(1, width)) / columns;
  const float slabH = static_cast<float>(std::max(1, height)) / rows;
  // Taken from the shorter side so that joints are equally wide both ways: 64 × 32 slabs with
  // joint 0.05 get 0.8 texels on either side.
  const float joint = s.joint * std::min(slabW, slabH) / 2;  // texels either side of a border
  return paint(width, height, s.grain, [&](float px, float py) {
    const int row = static_cast<int>(std::floor(py / slabH));
    const float shift = s.staggered && row % 2 ? slabW / 2 : 0;
    const float sx = px + shift;
    // A shifted row's last half slab wraps to column 0 and so shares the shade of the half at the
    // left edge: with four slabs of 64, px 240 becomes 272, index 4, column 0.
    const int column = wrap(static_cast<int>(std::floor(sx / slabW)), columns);
    const float lx = sx - std::floor(sx / slabW) * slabW, ly = py - static_cast<float>(row) * slabH;
    if (lx < joint || lx > slabW - joint || ly < joint || ly > slabH - joint)
      return Color{s.jointShade, s.jointShade, s.jointShade, 1};
    const float shade = 1 - s.shadeVariation * hash01(column, wrap(row, rows), s.grain.seed ^ 0x51ab5u);
    return Color{shade, shade, shade, 1};
  });
}

TextureImage diagonalStripes(int size, const Stripes& s) {
  // A pair's length along x. Moving by the whole size adds a whole number of pairs, which fraction
  // drops, so the bands meet at the edges.
  const float across = static_cast<float>(std::max(1, size)) / static_cast<float>(std::max(1, s.pairs));
  return paint(size, size, s.grain,
               [&](float px, float py) { return fraction((px + py) / across) < 0.5f ? s.first : s.second; });
}

TextureImage paintedLines(int width, int height, const Lines& l) {
  const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
  const int wearX = 8, wearY = std::max(1, static_cast<int>(std::lround(8 * h / w)));
  return paint(width, height, l.grain, [&](float px, float py) {
    const float v = py / h, u = fraction(px / w);
    // The first line in the list that covers the point wins.
    for (const PaintedLine& line : l.lines) {
      if (std::fabs(v - line.at) > line.width / 2 || u >= line.dash) continue;
      // Adding 7 keeps the wear apart from the grain's octaves, which use the seed plus 0 to 2.
      const float worn =
          1 - l.wear * tiledNoise(px / w * wearX, py / h * wearY, wearX, wearY, l.grain.seed + 7);
      return shaded(l.paint, worn);
    }
    return Color::white();
  });
}

TextureImage windowGrid(int width, int height, const Windows& win) {
  const int columns = std::max(1, win.columns), rows = std::max(1, win.rows);
  const float cellW = static_cast<float>(std::max(1, width)) / columns;
  const float cellH = static_cast<float>(std::max(1, height)) / rows;
  // The pane's middle sits at 0.45 of the cell: a paneHeight of 0.5 spans 0.2 to 0.7.
  const float top = 0.45f - win.paneHeight / 2;  // the pane's top edge, as a fraction of the cell
  return paint(width, height, win.grain, [&](float px, float py) {
    const int column = static_cast<int>(std::floor(px / cellW)),
              row = static_cast<int>(std::floor(py / cellH));
    const float fx = px / cellW - static_cast<float>(column), fy = py / cellH - static_cast<float>(row);
    const float down = (fy - top) / win.paneHeight;  // 0 at the pane's top, 1 at its bottom
    if (std::fabs(fx - 0.5f) > win.paneWidth / 2 || down < 0 || down > 1) return win.wall;
    float shade = 1 - win.paneVariation * hash01(wrap(column, columns), wrap(row, rows), win.seed);
    shade *= down < 0.12f ? 0.65f : 1.0f - 0.12f * down;  // the lintel's shadow, then a soft reflection
    return shaded(win.pane, shade);
  });
}

}  // namespace eng::textures
