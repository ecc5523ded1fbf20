/*
 * Builds the city and the shopping mall from simple meshes, as two separate prefab builders.
 * Meshes are made by prim, mostly through box, which set place, size, colour and collider in one
 * call; textured then dresses many of them. The city follows from kRoadLines: roads run along the
 * lines in both directions, and the squares between neighbouring lines become parks, building
 * plots or the mall's bare plaza. The mall is placed on that plaza by kMallBlock alone, so both
 * prefabs need the same root position to line up.
 */
#include "content/gameplay/Environment.h"

#include <array>
#include <cmath>
#include <string>

#include "content/gameplay/WindowLights.h"
#include "content/kit/Textures.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/Rotate.h"
#include "game/gameplay/RotateObj.h"

namespace content {
namespace {

using eng::Color;
using eng::MeshKind;
using eng::SceneObject;
using eng::Vec3;
using namespace env;
using kit::textured;

// None adds no collider, Box adds a solid one, and Trigger adds one that detects overlaps without
// blocking.
enum class Solid { None, Box, Trigger };

// Centre and size are in the parent's local space. Under a scaled parent they are therefore
// fractions of its size, which is why the details of a building are divided by its height. The
// colour behind glow is read during the call, and null leaves the emission alone.
SceneObject* prim(SceneObject* parent, const std::string& name, MeshKind mesh, Vec3 centre, Vec3 size,
                  Color colour, Solid solid = Solid::None, const Color* glow = nullptr) {
  SceneObject* o = SceneObject::create(name, parent);
  o->transform().localPosition = centre;
  o->transform().localScale = size;
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->mesh = mesh;
  r->material.color = colour;
  if (glow) r->material.emission = *glow;
  if (solid != Solid::None) {
    auto* c = o->addComponent<eng::BoxCollider>();
    c->isTrigger = solid == Solid::Trigger;
  }
  return o;
}

// Solid by default, unlike prim, so decorations have to pass Solid::None or they will block
// movement.
SceneObject* box(SceneObject* parent, const std::string& name, Vec3 centre, Vec3 size, Color colour,
                 Solid solid = Solid::Box, const Color* glow = nullptr) {
  return prim(parent, name, MeshKind::Box, centre, size, colour, solid, glow);
}

// A small deterministic spread of values per block, so the city looks the same on every load.
float hash01(int a, int b, int salt) {
  // Multiplied as unsigned: the products wrap by definition instead of overflowing an int.
  unsigned h = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u ^
               static_cast<unsigned>(salt) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The remainder runs from 0 to 999, so the result covers 0 to 1 with both ends included. Callers
  // that scale it to an index must cope with an exact 1.
  return static_cast<float>(h % 1000u) / 999.0f;
}

constexpr Color kGrass{0.3f, 0.52f, 0.26f, 1};
constexpr Color kAsphalt{0.17f, 0.18f, 0.2f, 1};
constexpr Color kPavement{0.55f, 0.55f, 0.53f, 1};
constexpr Color kPlaza{0.66f, 0.63f, 0.58f, 1};
constexpr Color kQuay{0.45f, 0.43f, 0.4f, 1};
constexpr Color kSea{0.12f, 0.38f, 0.62f, 1};
constexpr Color kPond{0.16f, 0.48f, 0.78f, 1};
constexpr Color kBark{0.38f, 0.26f, 0.16f, 1};
constexpr Color kLampPost{0.22f, 0.23f, 0.26f, 1};
constexpr Color kLampGlow{1, 0.9f, 0.6f, 1};

constexpr std::array<Color, 8> kFacades{{{0.78f, 0.72f, 0.62f, 1},
                                         {0.62f, 0.66f, 0.72f, 1},
                                         {0.74f, 0.48f, 0.38f, 1},
                                         {0.86f, 0.84f, 0.8f, 1},
                                         {0.46f, 0.52f, 0.6f, 1},
                                         {0.9f, 0.74f, 0.45f, 1},
                                         {0.55f, 0.62f, 0.5f, 1},
                                         {0.68f, 0.56f, 0.66f, 1}}};
constexpr Color kGlass{0.2f, 0.3f, 0.42f, 1};
constexpr Color kRoof{0.3f, 0.3f, 0.32f, 1};

void roads(SceneObject* root) {
  SceneObject* group = SceneObject::create("Roads", root);
  const float length = 2 * kCityHalf;
  const float thick = 0.1f;
  // The roads' own boxes are solid but not drawn: their surface is drawn by thin pieces over them,
  // the markings over each road between two junctions and plain asphalt over each junction, so
  // that no pixel of road is drawn twice.
  for (float line : kRoadLines) {
    const int id = static_cast<int>(line);
    // A box is placed by its centre, so it is lowered by half its thickness to bring the top to
    // kRoadTop. Only the renderer is switched off; the collider stays and carries whatever drives
    // on it.
    box(group, "RoadX" + std::to_string(id), {0, kRoadTop - thick / 2, line}, {length, thick, kRoadWidth},
        kAsphalt)
        ->getComponent<eng::MeshRenderer>()
        ->setEnabled(false);
    box(group, "RoadZ" + std::to_string(id), {line, kRoadTop - thick / 2 + 0.001f, 0},
        {kRoadWidth, thick, length}, kAsphalt)
        ->getComponent<eng::MeshRenderer>()
        ->setEnabled(false);
  }
  SceneObject* marks = SceneObject::create("LaneMarkings", root);
  SceneObject* junctions = SceneObject::create("Junctions", root);
  const float stretch = kRoadLines[1] - kRoadLines[0] - kRoadWidth;
  constexpr float kSurfaceThick = 0.01f;
  // The thin pieces rest on the higher of the two road tops, the Z roads at kRoadTop + 0.001. Half
  // of their own 0.01 thickness is added because y is their centre.
  const float y = kRoadTop + 0.001f + kSurfaceThick / 2;
  for (float line : kRoadLines) {
    // Each pass handles one gap between neighbours, hence one pass fewer than there are lines.
    // Three lines would give 6 marked pieces in each direction and, from the loop below, 9
    // junctions.
    for (size_t i = 0; i + 1 < kRoadLines.size(); ++i) {
      const float mid = (kRoadLines[i] + kRoadLines[i + 1]) / 2;
      textured(
          box(marks, "Markings", {mid, y, line}, {stretch, kSurfaceThick, kRoadWidth}, kAsphalt, Solid::None),
          kit::kRoadMarkings);
      textured(
          box(marks, "Markings", {line, y, mid}, {kRoadWidth, kSurfaceThick, stretch}, kAsphalt, Solid::None),
          kit::kRoadMarkings);
    }
    for (float cross : kRoadLines)
      textured(box(junctions, "Junction", {line, y, cross}, {kRoadWidth, kSurfaceThick, kRoadWidth}, kAsphalt,
                   Solid::None),
               kit::kAsphalt);
  }
}

void building(SceneObject* parent, const std::string& name, Vec3 base, Vec3 size, int colour, bool tower) {
  // The index wraps round the table, so callers may add an offset to a colour without checking its
  // range. It must not be negative, as the cast would turn it into a huge number.
  const Color facade = kFacades[static_cast<size_t>(colour) % kFacades.size()];
  SceneObject* b =
      textured(box(parent, name, {base.x, base.y + size.y / 2, base.z}, size, facade), kit::kFacade);
  // A glass band around the upper floors, a roof slab, and on towers a small roof house.
  const float band = std::fmin(size.y * 0.45f, 8.0f);
  // As a child of the scaled box it works in fractions, with 0.5 as the top edge. For a height of
  // 10 the band is 0.45 high and centred at 0.155, so it ends at 0.38, which is 1.2 units below
  // the roof. The width of 1.02 keeps the glass just proud of the facade.
  textured(box(b, "Windows", {0, 0.5f - (band / size.y) / 2 - 1.2f / size.y, 0},
               {1.02f, band / size.y, 1.02f}, kGlass, Solid::None),
           kit::kCurtainWall);
  // Raised by half its 0.3 thickness, so that its underside sits on the building's top whatever
  // the height.
  textured(box(b, "Roof", {0, 0.5f + 0.15f / size.y, 0}, {1.04f, 0.3f / size.y, 1.04f}, kRoof, Solid::None),
           kit::kAsphalt);
  if (tower)
    box(b, "RoofHouse", {0.15f, 0.5f + 1.2f / size.y, -0.1f}, {0.3f, 2.4f / size.y, 0.3f}, kRoof,
        Solid::None);
}

void tree(SceneObject* parent, Vec3 base, float scale) {
  SceneObject* t = SceneObject::create("Tree", parent);
  t->transform().localPosition = base;
  // Only the trunk gets a collider, and it is a box although the mesh is a cylinder. The crown
  // takes prim's default of none, so things can pass through it.
  prim(t, "Trunk", MeshKind::Cylinder, {0, 1.2f * scale, 0}, {0.45f * scale, 1.2f * scale, 0.45f * scale},
       kBark, Solid::Box);
  // Larger trees get slightly more red in their leaves: 0.264 at scale 0.8 and 0.28 at scale 1.
  const Color leaves{0.2f + 0.08f * scale, 0.5f, 0.22f, 1};
  prim(t, "Crown", MeshKind::Sphere, {0, 3.3f * scale, 0}, {3 * scale, 2.8f * scale, 3 * scale}, leaves);
}

void park(SceneObject* root, Vec3 centre, bool pond) {
  // The 30 is the distance between road lines written out. It appears again in blocks, for the
  // side and for the pond park's place, and all of these must change with the road spacing.
  const float inner = 30 - kRoadWidth;  // a block's side
  SceneObject* p = SceneObject::create(pond ? "ParkWest" : "Park", root);
  p->transform().localPosition = centre;
  // Centred at half its height, so the lawn runs from the ground up to kPavementTop, level with
  // the pavements of the other blocks.
  textured(box(p, "Lawn", {0, kPavementTop / 2, 0}, {inner, kPavementTop, inner}, kGrass), kit::kGrass);
  textured(box(p, "Path", {0, kPavementTop + 0.01f, 0}, {inner, 0.02f, 2.2f}, kPlaza, Solid::None),
           kit::kPlaza);
  textured(box(p, "PathCross", {0, kPavementTop + 0.01f, 0}, {2.2f, 0.02f, inner}, kPlaza, Solid::None),
           kit::kPlaza);
  // A park with a pond loses the spots (6.5, 6.5) and (7.5, 3), which leaves it four trees out of
  // six.
  const Vec3 spots[] = {{-6.5f, 0, -6.5f}, {6.5f, 0, -6.5f},  {-6.5f, 0, 6.5f},
                        {6.5f, 0, 6.5f},   {-3.5f, 0, -7.5f}, {7.5f, 0, 3}};
  for (size_t i = 0; i < std::size(spots); ++i) {
    if (pond && spots[i].x > 0 && spots[i].z > 0) continue;  // the pond's corner
    // The scale goes by the spot's index, repeating 0.8, 0.9 and 1.0, so skipping a spot does not
    // change the other trees.
    tree(p, spots[i] + Vec3{0, kPavementTop, 0}, 0.8f + 0.1f * static_cast<float>(i % 3));
  }
  constexpr Color kBench{0.5f, 0.33f, 0.2f, 1};
  box(p, "Bench", {-3.2f, kPavementTop + 0.25f, 2}, {0.6f, 0.5f, 2.2f}, kBench);
  box(p, "Bench", {3.2f, kPavementTop + 0.25f, -2}, {0.6f, 0.5f, 2.2f}, kBench);
  if (pond) {
    const Vec3 at{5.5f, kPavementTop, 5.5f};
    SceneObject* water = box(p, "Water", at + Vec3{0, 0.03f, 0}, {6, 0.06f, 6}, kPond, Solid::Trigger);
    // The collider's size is multiplied by the object's scale: 20 times 0.06 makes it 1.2 high,
    // reaching 0.63 above the lawn, while the drawn water stays 0.06 thick.
    water->getComponent<eng::BoxCollider>()->size = {1, 20, 1};  // a tall volume: anything in the pond
    constexpr Color kStone{0.6f, 0.58f, 0.55f, 1};
    // The rim hugs the 6 by 6 water: an offset of 3.2 less half the 0.4 thickness puts each inner
    // face at 3. Two sides are 6.8 long to close the corners, and the other two fit between them.
    for (auto [offset, size] : {std::pair{Vec3{0, 0.3f, -3.2f}, Vec3{6.8f, 0.6f, 0.4f}},
                                std::pair{Vec3{0, 0.3f, 3.2f}, Vec3{6.8f, 0.6f, 0.4f}},
                                std::pair{Vec3{-3.2f, 0.3f, 0}, Vec3{0.4f, 0.6f, 6}},
                                std::pair{Vec3{3.2f, 0.3f, 0}, Vec3{0.4f, 0.6f, 6}}})
      textured(box(p, "PondRim", at + offset, size, kStone), kit::kStoneWall);
  }
}

void lamp(SceneObject* parent, Vec3 base) {
  SceneObject* l = SceneObject::create("StreetLamp", parent);
  l->transform().localPosition = base;
  box(l, "Post", {0, 2.5f, 0}, {0.18f, 5, 0.18f}, kLampPost);
  // The head overlaps the top of the post slightly, from 4.925 against 5, so no gap shows. The
  // same colour serves as surface and emission.
  box(l, "Head", {0, 5.05f, 0}, {0.6f, 0.25f, 0.6f}, kLampGlow, Solid::None, &kLampGlow);
}

void blocks(SceneObject* root) {
  SceneObject* city = SceneObject::create("Blocks", root);
  const float side = 30 - kRoadWidth;
  for (size_t i = 0; i + 1 < kRoadLines.size(); ++i) {
    for (size_t j = 0; j + 1 < kRoadLines.size(); ++j) {
      const float cx = (kRoadLines[i] + kRoadLines[i + 1]) / 2;
      const float cz = (kRoadLines[j] + kRoadLines[j + 1]) / 2;
      // The whole-number centre names the block and also seeds hash01, so moving the road lines
      // reshuffles the buildings.
      const int bx = static_cast<int>(cx), bz = static_cast<int>(cz);
      const std::string tag = std::to_string(bx) + "_" + std::to_string(bz);
      // These are exact float comparisons, so kParkBlock has to match the midpoints of the road
      // lines exactly. The block itself becomes the plain park, and its neighbour 30 lower in x
      // gets the pond.
      if (cz == kParkBlock.z && (cx == kParkBlock.x || cx == kParkBlock.x - 30)) {
        park(root, {cx, 0, cz}, cx != kParkBlock.x);
        continue;
      }
      SceneObject* block = SceneObject::create("Block" + tag, city);
      block->transform().localPosition = {cx, 0, cz};
      // The mall's block gets only its plaza and a lamp here; buildShopData supplies the building.
      const bool mall = cx == kMallBlock.x && cz == kMallBlock.z;
      textured(box(block, mall ? "MallPlaza" : "Pavement", {0, kPavementTop / 2, 0},
                   {side, kPavementTop, side}, mall ? kPlaza : kPavement),
               mall ? kit::kPlaza : kit::kPavement);
      lamp(block, {side / 2 - 0.8f, kPavementTop, side / 2 - 0.8f});
      if (mall) continue;
      // Taller towers downtown, lower houses towards the quay.
      const float centre = 1 - std::fmin(std::sqrt(cx * cx + cz * cz) / 130, 0.8f);
      // One draw picks the layout: below 0.45 a single tower, below 0.75 two houses side by side
      // along x, otherwise two along z. Each draw has its own salt, so colour and heights do not
      // follow from the layout.
      const float r = hash01(bx, bz, 1);
      // A draw of exactly 1 gives 8, one past the last facade, which building wraps to 0. The 8
      // repeats the size of kFacades.
      const int colour = static_cast<int>(hash01(bx, bz, 2) * 8);
      const Vec3 base{0, kPavementTop, 0};
      if (r < 0.45f) {
        // The factor centre falls from 1 at the origin to 0.2 from 104 units outwards. Towers are
        // thus 17.6 to 24 high in the middle and about 9.9 to 11.2 at the far end.
        const float h = 8 + 16 * centre * (0.6f + 0.4f * hash01(bx, bz, 3));
        building(block, "Tower", base, {13, h, 13}, colour, true);
      } else {
        // Houses start at 7, and the draw adds at most 10 for the first and 12 for the second,
        // less as centre falls. At 0.2 the limits are 9 and 9.4.
        const float h1 = 5 + 10 * centre * hash01(bx, bz, 4) + 2;
        const float h2 = 5 + 12 * centre * hash01(bx, bz, 5) + 2;
        if (r < 0.75f) {
          // The first house spans -7.5 to -0.5 and the second 1.5 to 7.5, leaving an alley of 2.
          // The colour offsets, 3 here and 5 below, are not multiples of 8, so the pair gets
          // different facades.
          building(block, "HouseA", base + Vec3{-4, 0, 0}, {7, h1, 14}, colour, false);
          building(block, "HouseB", base + Vec3{4.5f, 0, 0}, {6, h2, 12}, colour + 3, false);
        } else {
          building(block, "HouseA", base + Vec3{0, 0, -4}, {14, h1, 7}, colour, false);
          building(block, "HouseB", base + Vec3{0, 0, 4.5f}, {12, h2, 6}, colour + 5, false);
        }
      }
    }
  }
}

void quay(SceneObject* root) {
  SceneObject* q = SceneObject::create("Quay", root);
  // The walls are 1 thick, so this centre puts their inner faces exactly at kCityHalf and their
  // outer faces 1 further out. The extra 2 in the length reaches those outer faces and closes the
  // corners.
  const float wall = kCityHalf + 0.5f;
  const float len = 2 * kCityHalf + 2;
  textured(box(q, "QuayNorth", {0, 0.6f, wall}, {len, 1.2f, 1}, kQuay), kit::kStoneWall);
  textured(box(q, "QuaySouth", {0, 0.6f, -wall}, {len, 1.2f, 1}, kQuay), kit::kStoneWall);
  textured(box(q, "QuayEast", {wall, 0.6f, 0}, {1, 1.2f, len}, kQuay), kit::kStoneWall);
  textured(box(q, "QuayWest", {-wall, 0.6f, 0}, {1, 1.2f, len}, kQuay), kit::kStoneWall);
  // The sea: a wide plane under the quay's edge, seen over the wall and on the minimap.
  prim(root, "Sea", MeshKind::Plane, {0, -0.6f, 0}, {80, 1, 80}, kSea);
}

void buildEnvironment(SceneObject& root) {
  root.addComponent<WindowLights>();  // lit offices in the night episode
  // Under everything: it shows only at the city's rim, so it wears no texture.
  box(&root, "Ground", {0, -0.5f, 0}, {2 * kCityHalf + 2, 1, 2 * kCityHalf + 2}, kGrass);
  roads(&root);
  blocks(&root);
  quay(&root);
}

void buildShopData(SceneObject& root) {
  constexpr Color kWall{0.92f, 0.9f, 0.86f, 1};
  constexpr Color kTrim{0.85f, 0.25f, 0.35f, 1};
  constexpr Color kSign{1, 0.42f, 0.6f, 1};
  constexpr Color kFloor{0.8f, 0.78f, 0.74f, 1};
  constexpr Color kShelf{0.35f, 0.45f, 0.7f, 1};
  constexpr Color kGoods{1, 0.8f, 0.25f, 1};
  SceneObject* mall = SceneObject::create("ShoppingMall", &root);
  // Raised to the plaza's surface, so a height of 0 in the pieces below means standing on the
  // pavement.
  mall->transform().localPosition = kMallBlock + Vec3{0, kPavementTop, 0};
  const float w = 18, d = 18, h = 8, t = 0.5f, door = 6;
  textured(box(mall, "MallFloor", {0, 0.05f, 0}, {w, 0.1f, d}, kFloor), kit::kPlaza);
  // The outer walls are moved in by half their thickness, which keeps their outer faces on the 18
  // by 18 footprint.
  box(mall, "BackWall", {0, h / 2, -d / 2 + t / 2}, {w, h, t}, kWall);
  box(mall, "WallEast", {w / 2 - t / 2, h / 2, 0}, {t, h, d}, kWall);
  box(mall, "WallWest", {-w / 2 + t / 2, h / 2, 0}, {t, h, d}, kWall);
  // What the door leaves of the front is shared by two pieces: (18 - 6) / 2 = 6 each, spanning 3
  // to 9 on either side of the middle.
  const float part = (w - door) / 2;
  box(mall, "FrontLeft", {-(door + part) / 2, h / 2, d / 2 - t / 2}, {part, h, t}, kWall);
  box(mall, "FrontRight", {(door + part) / 2, h / 2, d / 2 - t / 2}, {part, h, t}, kWall);
  // Hangs from the top of the wall down to 5.5, which is the clear height of the doorway.
  box(mall, "Lintel", {0, h - 1.25f, d / 2 - t / 2}, {door, 2.5f, t}, kWall);
  box(mall, "Roof", {0, h + 0.2f, 0}, {w + 0.6f, 0.4f, d + 0.6f}, kTrim);
  // The board's back sinks 0.01 into the front wall and its face stands 0.11 out of it, so the two
  // surfaces do not coincide.
  box(mall, "Sign", {0, h - 1.2f, d / 2 + 0.05f}, {door - 0.6f, 1.6f, 0.12f}, kSign, Solid::None, &kSign);
  box(mall, "Awning", {0, 3.6f, d / 2 + 1}, {door + 2, 0.15f, 2}, kTrim, Solid::None);
  for (float x : {-5.5f, 0.0f, 5.5f}) {
    SceneObject* shelf = box(mall, "Shelf", {x, 1, -3}, {1.2f, 2, 7}, kShelf);
    // Sized in fractions of the shelf: 1.05 of its 1.2 width makes 1.26, so the goods show on both
    // sides as a band 0.3 high.
    box(shelf, "Goods", {0, 0.3f, 0}, {1.05f, 0.15f, 0.95f}, kGoods, Solid::None);
  }
  box(mall, "Counter", {-5, 0.55f, 5}, {4, 1.1f, 1.2f}, kTrim);
  // The mall's sign turns above the roof, and a show car spins on a turntable by the door.
  box(mall, "SignTower", {0, h + 1.6f, 0}, {0.4f, 2.8f, 0.4f}, kTrim, Solid::None);
  // An unscaled pivot for the board and frame, so one RotateObj serves both and their sizes are
  // plain units. The pole ends at h + 3, inside the sign, whose frame starts at h + 2.6, so no gap
  // opens under it.
  SceneObject* sign = SceneObject::create("RoofSign", mall);
  sign->transform().localPosition = {0, h + 3.6f, 0};
  box(sign, "Board", {}, {5, 1.6f, 0.3f}, kSign, Solid::None, &kSign);
  box(sign, "Frame", {0, -0.9f, 0}, {5.2f, 0.2f, 0.35f}, kTrim, Solid::None);
  auto* turn = sign->addComponent<gb::RotateObj>();
  turn->rotateDirection = gb::RotateObj::RotateY;
  turn->Speed = 40;
  SceneObject* stand = box(mall, "Turntable", {5, 0.15f, 5}, {3, 0.3f, 3}, kTrim);
  SceneObject* show = SceneObject::create("ShowCar", stand);
  show->transform().localPosition = {0, 0.5f, 0};
  box(show, "Chassis", {0, 0.3f, 0}, {1.5f, 0.5f, 3}, kGoods, Solid::None);
  box(show, "Cabin", {0, 0.75f, -0.2f}, {1.2f, 0.45f, 1.6f}, kShelf, Solid::None);
  show->addComponent<gb::Rotate>();
  // This object and the entrance below have neither mesh nor collider, just a name and a place:
  // one on the inner side of the counter, the other 1.5 in front of the door.
  SceneObject* till = SceneObject::create("ShopCounter", mall);
  till->transform().localPosition = {-5, 0, 3.8f};
  SceneObject* entrance = SceneObject::create("ShopEntrance", mall);
  entrance->transform().localPosition = {0, 0, d / 2 + 1.5f};
}

}  // namespace

void registerEnvironment(eng::Runtime& runtime) {
  // The builders are local to this source, so these keys are how other code reaches them.
  runtime.resources().registerPrefab(kEnvironmentPrefab, buildEnvironment);
  runtime.resources().registerPrefab(kShopDataPrefab, buildShopData);
}

}  // namespace content
