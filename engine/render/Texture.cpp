/*
 * Stores a picture as rows of four-byte texels, converting colours between floats and bytes.
 * Coordinates wrap both ways, so x = -1 reaches the last column.
 */
#include "engine/render/Texture.h"

#include <cassert>
#include <cmath>

namespace eng {
namespace {

// Clamped first, as a value outside 0..255 would wrap in the cast. 0.5 becomes 128 and reads back
// as about 0.502.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(math::clamp01(v) * 255.0f)); }

size_t wrapped(int v, int size) {
  const int m = v % size;
  return static_cast<size_t>(m < 0 ? m + size : m);
}

}  // namespace

TextureImage::TextureImage(int w, int h, Color fill) : width(w), height(h) {
  assert(w > 0 && h > 0 && "a texture picture needs a size");
  rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // set needs the size and the storage in place.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) set(x, y, fill);
}

Color TextureImage::at(int x, int y) const {
  const size_t i = (wrapped(y, height) * static_cast<size_t>(width) + wrapped(x, width)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void TextureImage::set(int x, int y, Color c) {
  const size_t i = (wrapped(y, height) * static_cast<size_t>(width) + wrapped(x, width)) * 4;
  rgba[i] = toByte(c.r);
  rgba[i + 1] = toByte(c.g);
  rgba[i + 2] = toByte(c.b);
  rgba[i + 3] = toByte(c.a);
}

}  // namespace eng
