#pragma once
// Ready-made pictures for textures (Texture.h), made from numbers alone so that no image files
// ship: grain, slabs, stripes, painted lines and window grids. Every one tiles: its right edge
// runs on into its left and its bottom into its top without a seam (the stripes when the picture
// is square). The same parameters give the same bytes on every run.
//
// Colours carry the alpha of Texture.h: alpha 1 lets the material's colour show (multiplied by the
// texel's), alpha 0 is paint of the texel's own colour. Each generator darkens its texels by the
// grain it is given (none when its depth is 0).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng::textures {

// Value noise in 0..1 that repeats every periodX units along x and periodY along y (each at least
// 1), smooth between the lattice points at whole coordinates; the same seed, the same noise.
float tiledNoise(float x, float y, int periodX, int periodY, uint32_t seed);

struct Grain {
  float depth = 0.15f;   // the most a texel is darkened
  int blotches = 8;      // lattice cells of the broad noise across the picture's width
  float speckle = 0.4f;  // the share of the depth that varies texel by texel
  uint32_t seed = 1;
};

// White with grain (alpha 1).
TextureImage grain(int width, int height, const Grain& g);

// A grid of slabs, `columns` × `rows` per picture, with joints between them.
struct Slabs {
  int columns = 4, rows = 4;
  float joint = 0.05f;           // joint width, as a fraction of a slab's side
  float jointShade = 0.72f;      // a joint's brightness
  float shadeVariation = 0.08f;  // each slab darker than white by up to this
  bool staggered = false;        // every other row shifted by half a slab
  Grain grain;
};
TextureImage slabs(int width, int height, const Slabs& s);

// Bands at 45 degrees, `pairs` pairs across the picture, alternately `first` and `second`.
struct Stripes {
  int pairs = 2;
  Color first = Color::white();
  Color second{0.08f, 0.08f, 0.08f, 0};
  Grain grain{0.08f, 4, 0.5f, 1};
};
TextureImage diagonalStripes(int size, const Stripes& s);

// A line painted across the picture from left to right, e.g. a road's marking.
struct PaintedLine {
  float at = 0.5f;      // its middle, as a fraction of the picture's height from the top
  float width = 0.02f;  // as a fraction of the picture's height
  float dash = 1;       // the painted fraction of the width, from the left edge (1: solid)
};
struct Lines {
  std::vector<PaintedLine> lines;
  Color paint{0.9f, 0.9f, 0.85f, 0};
  float wear = 0.15f;  // paint is darkened by up to this in worn patches
  Grain grain;
};
TextureImage paintedLines(int width, int height, const Lines& l);

// Windows in a wall, `columns` × `rows` per picture: in each cell a pane of paneWidth × paneHeight
// (fractions of the cell) centred across it and a little above its middle, each pane's shade its own
// (darker than `pane` by up to paneVariation), with a shadow along its top edge.
struct Windows {
  int columns = 2, rows = 2;
  float paneWidth = 0.55f, paneHeight = 0.5f;
  Color wall = Color::white();
  Color pane{0.3f, 0.36f, 0.45f, 0};
  float paneVariation = 0.25f;
  uint32_t seed = 1;  // for the panes' shades
  Grain grain;
};
TextureImage windowGrid(int width, int height, const Windows& w);

}  // namespace eng::textures
