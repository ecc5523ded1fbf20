/*
 * Puts a table of texture generators through the same two checks, repeatability by seed and tiling
 * without a seam, then pins down single generators by reading chosen texels. The parameterised
 * tests build pictures through each row's make function, and the tiling test reduces a picture to
 * its average texel step inside and across the wrap-around edge. The tests of lines, stripes,
 * slabs and windows set the grain depth to 0, so that a texel's value follows from the pattern.
 * Alpha has a meaning in these pictures: 1 lets the material's colour show, 0 is paint.
 */
#include "engine/render/ProceduralTextures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Color;
using eng::TextureImage;
namespace tx = eng::textures;

// Sums the four channel differences, so for channels in 0..1 the result runs from 0 to 4; opaque
// black against opaque white gives 3.
float difference(Color a, Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
}

// How far apart neighbouring texels are on average: across each column border inside the picture,
// and across the seam where its right edge meets its left (likewise rows and the bottom-to-top seam).
struct Steps {
  // Both hold running sums while the picture is walked, and averages per pair of texels after the
  // division at the end.
  float inside = 0, seam = 0;
};

Steps columnSteps(const TextureImage& image) {
  Steps s;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x + 1 < image.width; ++x) s.inside += difference(image.at(x, y), image.at(x + 1, y));
    s.seam += difference(image.at(image.width - 1, y), image.at(0, y));
  }
  // A row has width - 1 borders inside but one seam, so the sums need different divisors: a 64 x
  // 32 picture gives 63 * 32 = 2016 and 32. A picture one texel wide would make the first divisor
  // zero.
  s.inside /= static_cast<float>((image.width - 1) * image.height);
  s.seam /= static_cast<float>(image.height);
  return s;
}

Steps rowSteps(const TextureImage& image) {
  Steps s;
  for (int x = 0; x < image.width; ++x) {
    for (int y = 0; y + 1 < image.height; ++y) s.inside += difference(image.at(x, y), image.at(x, y + 1));
    s.seam += difference(image.at(x, image.height - 1), image.at(x, 0));
  }
  s.inside /= static_cast<float>(image.width * (image.height - 1));
  s.seam /= static_cast<float>(image.width);
  return s;
}

// The width and height must repeat the sizes written inside make, because the size test compares
// the finished picture with them.
struct GeneratorCase {
  const char* name;
  int width, height;
  std::function<TextureImage(uint32_t seed)> make;
  // GoogleTest finds this function by argument lookup and prints the row's name in place of its
  // raw bytes.
  friend void PrintTo(const GeneratorCase& c, std::ostream* os) { *os << c.name; }
};

// The rows share these grain settings and vary only the seed, so two pictures from one row can
// differ through nothing else.
tx::Grain grainOf(uint32_t seed) { return {0.3f, 6, 0.4f, seed}; }

const GeneratorCase kGenerators[] = {
    {"Grain", 64, 32, [](uint32_t seed) { return tx::grain(64, 32, grainOf(seed)); }},
    {"Slabs", 64, 64,
     [](uint32_t seed) {
       tx::Slabs s;
       s.grain = grainOf(seed);
       return tx::slabs(64, 64, s);
     }},
    {"StaggeredSlabs", 96, 48,
     [](uint32_t seed) {
       tx::Slabs s;
       s.columns = 3;
       s.rows = 2;
       s.staggered = true;
       s.grain = grainOf(seed);
       return tx::slabs(96, 48, s);
     }},
    {"Stripes", 64, 64,
     [](uint32_t seed) {
       tx::Stripes s;
       s.pairs = 3;
       s.grain = grainOf(seed);
       return tx::diagonalStripes(64, s);
     }},
    {"Lines", 64, 128,
     [](uint32_t seed) {
       tx::Lines l;
       l.lines = {{0.05f, 0.02f, 1}, {0.5f, 0.03f, 0.5f}};
       l.grain = grainOf(seed);
       return tx::paintedLines(64, 128, l);
     }},
    {"Windows", 64, 64,
     [](uint32_t seed) {
       tx::Windows w;
       w.seed = seed;
       w.grain = grainOf(seed);
       return tx::windowGrid(64, 64, w);
     }},
};

class ProceduralTextureTest : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(ProceduralTextureTest, SameSeedSameBytesAtTheSizeAskedForAndOtherSeedsDiffer) {
  const GeneratorCase& c = GetParam();
  const TextureImage a = c.make(3), b = c.make(3), other = c.make(4);
  EXPECT_EQ(a.width, c.width);
  EXPECT_EQ(a.height, c.height);
  ASSERT_EQ(a.rgba.size(), static_cast<size_t>(c.width * c.height * 4));
  EXPECT_EQ(a.rgba, b.rgba);
  EXPECT_NE(a.rgba, other.rgba);
}

TEST_P(ProceduralTextureTest, TilesWithoutASeam) {
  // The step from the last column to the first is no larger than a step inside the picture, on
  // average (a seam would stand out at every repeat); likewise the rows.
  const TextureImage image = GetParam().make(5);
  const Steps columns = columnSteps(image), rows = rowSteps(image);
  // The factor leaves room for chance variation, and the added 0.01 keeps a nearly flat picture
  // from failing on a tiny step. An inside average of 0.04 allows a seam of up to 0.07.
  EXPECT_LE(columns.seam, 1.5f * columns.inside + 0.01f) << "inside " << columns.inside;
  EXPECT_LE(rows.seam, 1.5f * rows.inside + 0.01f) << "inside " << rows.inside;
}

// The row's name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Generators, ProceduralTextureTest, ::testing::ValuesIn(kGenerators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProceduralTexturesTest, NoiseRepeatsWithItsPeriodsAndStaysInRange) {
  for (float x : {0.0f, 0.3f, 2.7f, 4.5f}) {
    for (float y : {0.0f, 1.25f, 3.9f}) {
      // The periods are 5 along x and 3 along y, so the shifts below are whole periods: +5 is one,
      // -10 is two back and +6 is two on. The -10 also takes each x below zero, which covers
      // negative coordinates.
      const float n = tx::tiledNoise(x, y, 5, 3, 9);
      EXPECT_GE(n, 0);
      EXPECT_LE(n, 1);
      EXPECT_NEAR(n, tx::tiledNoise(x + 5, y, 5, 3, 9), 1e-5) << x << "," << y;
      EXPECT_NEAR(n, tx::tiledNoise(x - 10, y + 6, 5, 3, 9), 1e-5) << x << "," << y;
    }
  }
  // Smooth: a small step moves it a little.
  EXPECT_NEAR(tx::tiledNoise(1.5f, 1.5f, 5, 3, 9), tx::tiledNoise(1.51f, 1.5f, 5, 3, 9), 0.02f);
}

TEST(ProceduralTexturesTest, GrainOnlyDarkensAndByNoMoreThanItsDepth) {
  const TextureImage image = tx::grain(32, 32, {0.2f, 4, 0.5f, 1});
  float darkest = 1, lightest = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Color c = image.at(x, y);
      EXPECT_EQ(c.a, 1) << "grain lets the material's colour show everywhere";
      darkest = std::min(darkest, c.r);
      lightest = std::max(lightest, c.r);
    }
  }
  // A depth of 0.2 lets the shade fall to 0.8; one more step of 1/255 is granted for rounding to
  // bytes.
  EXPECT_GE(darkest, 0.8f - 1.0f / 255);
  EXPECT_LT(darkest, lightest) << "a grain that varies";
  EXPECT_EQ(tx::grain(8, 8, {0, 4, 0.5f, 1}).at(3, 5), Color::white()) << "no depth, no grain";
}

TEST(ProceduralTexturesTest, LinesArePaintedWhereTheyAreAndDashedAlongTheirLength) {
  tx::Lines l;
  // On 40 rows, 0.25 puts the solid line around row 10 and 0.75 the dashed one around row 30, each
  // 0.1 * 40 = 4 rows wide, so row 20 lies clear of both.
  l.lines = {{0.25f, 0.1f, 1}, {0.75f, 0.1f, 0.5f}};
  l.paint = {0.9f, 0.9f, 0.9f, 0};
  l.wear = 0;
  l.grain.depth = 0;
  const TextureImage image = tx::paintedLines(40, 40, l);
  EXPECT_EQ(image.at(20, 10).a, 0) << "the solid line is paint";
  EXPECT_NEAR(image.at(20, 10).r, 0.9f, 0.01f);
  EXPECT_EQ(image.at(20, 20).a, 1) << "between the lines the material shows";
  EXPECT_EQ(image.at(5, 30).a, 0) << "the dashed line is painted over the first half";
  EXPECT_EQ(image.at(30, 30).a, 1) << "and bare over the second";
}

TEST(ProceduralTexturesTest, StripesAlternateAtFortyFiveDegrees) {
  tx::Stripes s;
  s.pairs = 2;
  s.grain.depth = 0;
  const TextureImage image = tx::diagonalStripes(32, s);
  // Along a diagonal x + y = constant the band stays the same; across it, bands alternate every 8 texels.
  EXPECT_EQ(image.at(2, 1).a, 1);
  EXPECT_EQ(image.at(1, 2).a, 1);
  EXPECT_EQ(image.at(6, 5).a, 0);
  EXPECT_EQ(image.at(14, 5).a, 1);
}

TEST(ProceduralTexturesTest, SlabsShowJointsOnTheirBordersAndWindowsTheirPanes) {
  tx::Slabs s;
  // Two columns on 40 texels put slab borders at x 0 and 20 and a slab's middle at 10, which are
  // the places read below.
  s.columns = s.rows = 2;
  s.joint = 0.1f;
  s.jointShade = 0.5f;
  s.shadeVariation = 0;
  s.grain.depth = 0;
  const TextureImage slabs = tx::slabs(40, 40, s);
  EXPECT_NEAR(slabs.at(20, 10).r, 0.5f, 0.01f) << "the joint between two columns";
  EXPECT_NEAR(slabs.at(0, 10).r, 0.5f, 0.01f) << "and at the picture's edge, where the next repeat begins";
  EXPECT_NEAR(slabs.at(10, 10).r, 1, 0.01f) << "a slab's middle";

  tx::Windows w;
  w.columns = w.rows = 1;
  w.pane = {0.2f, 0.3f, 0.4f, 0};
  w.grain.depth = 0;
  const TextureImage windows = tx::windowGrid(40, 40, w);
  EXPECT_EQ(windows.at(20, 18).a, 0) << "the pane is painted glass";
  EXPECT_LT(windows.at(20, 18).r, 0.25f);
  EXPECT_EQ(windows.at(2, 2).a, 1) << "the wall lets the material's colour show";
}

TEST(ProceduralTexturesTest, PictureReadsAndWritesWrapAround) {
  TextureImage image(4, 2, Color::black());
  // In a 4 x 2 picture x 5 wraps to 1 and y -1 wraps to 1; the read at (-3, 3) further down wraps
  // to the same texel.
  image.set(5, -1, {1, 0.5f, 0, 1});
  EXPECT_EQ(image.at(1, 1).r, 1);
  EXPECT_NEAR(image.at(1, 1).g, 0.5f, 1.0f / 255);
  EXPECT_EQ(image.at(-3, 3), image.at(1, 1));
}

}  // namespace
