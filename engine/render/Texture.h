#pragma once
// A texture a material can name: an RGBA picture made by a function, and how it lies on a mesh.
//
// How a drawn texture combines with its material: the picture's alpha says how much of the
// material's colour shows through. At alpha 1 the surface is the material's colour multiplied by
// the texel's colour (near-white pictures add grain to whatever colour a material has); at alpha 0
// it is the texel's own colour (paint: lane lines, window glass). The material's emission is
// multiplied the same way as its colour at alpha 1 and fades out towards alpha 0, so paint never
// glows. The material's alpha still decides how translucent the surface is.
//
// How it lies on a mesh: each face is mapped by the axis its normal lies closest to, in the mesh's
// own axes (it turns and moves with its object); the picture repeats across a face a whole number
// of times, the one nearest to the face's size in metres over metresPerRepeat (at least once), so
// the same texture keeps about the same size on a box of any scale. u runs along metresPerRepeat.x:
// on faces across the vertical, horizontally and with the picture's top row at the top; on faces
// that look up or down, along the mesh's longer horizontal side (a road's markings run along it).
// Curved meshes pick the axis per vertex, so a picture shows seams on them: textures are meant for
// boxes and planes.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct TextureImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width × height texels of 4 bytes, top row first

  TextureImage() = default;
  // A picture of the given size, every texel `fill`.
  TextureImage(int width, int height, Color fill = Color::white());

  bool empty() const { return width <= 0 || height <= 0; }
  // The texel at (x, y), x and y taken modulo the size (the picture tiles).
  Color at(int x, int y) const;
  void set(int x, int y, Color c);  // channels held to 0..1
};

struct TextureDefinition {
  Vec2 metresPerRepeat{1, 1};
  // Makes the picture; called only where it is drawn (a backend that draws frames), once per backend.
  std::function<TextureImage()> make;
};

}  // namespace eng
