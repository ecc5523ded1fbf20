#pragma once
// The city's textures, by the names materials give them, made at start-up by the window's renderer
// (a headless run makes none). Each is near-white where it lets a material's colour show and paint
// elsewhere (see engine/render/Texture.h), so one texture serves many colours:
//   kAsphalt          road surface grain, repeating every 5 m
//   kRoadMarkings     a stretch of road between two junctions, 10 m across (the road's width): asphalt
//                     grain with edge lines and a dashed centre line (2.5 m dashes), in white paint
//   kPavement         pavement slabs of 0.75 m with joints
//   kPlaza            larger slabs of 1.25 m, laid in a running bond
//   kStoneWall        stone blocks of 1.2 × 0.6 m (the quay, the pond's rim)
//   kGrass            lawn grain, repeating every 4 m
//   kFacade           a window every 3 m across and a floor every 3.2 m up, the glass painted
//   kCurtainWall      a glass band: panes in the material's colour (each its own shade, so lit
//                     windows glow unevenly at night) between painted mullions
//   kHazardStripes    diagonal bands of the material's colour and near-black paint
//   kBarrierStripes   diagonal bands of the material's colour and white paint
#include <string>

namespace eng {
class Runtime;
class SceneObject;
}  // namespace eng

namespace content::kit {

inline constexpr const char* kAsphalt = "Asphalt";
inline constexpr const char* kRoadMarkings = "RoadMarkings";
inline constexpr const char* kPavement = "Pavement";
inline constexpr const char* kPlaza = "PlazaSlabs";
inline constexpr const char* kStoneWall = "StoneWall";
inline constexpr const char* kGrass = "Grass";
inline constexpr const char* kFacade = "Facade";
inline constexpr const char* kCurtainWall = "CurtainWall";
inline constexpr const char* kHazardStripes = "HazardStripes";
inline constexpr const char* kBarrierStripes = "BarrierStripes";

// Defines every texture above in the runtime's RenderSystem (a second call defines them again).
void registerTextures(eng::Runtime& runtime);

// Gives the mesh on o the texture (o must carry a MeshRenderer); returns o.
eng::SceneObject* textured(eng::SceneObject* o, const std::string& texture);

}  // namespace content::kit
