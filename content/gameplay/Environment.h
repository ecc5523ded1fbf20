#pragma once
// The world every level is played in, and the shop content of the later levels of episode 2, as
// the named prefabs "Assets/All_Environment" and "Assets/ShopData" (both built at the world
// origin; the level loader instantiates them into "GamePlay 3-New").
//
// The city, in world metres (y up, the ground's top at y = 0):
//  - Roads: one straight road along X at every z of kRoadLines and one along Z at every x of
//    kRoadLines, each kRoadWidth wide, from -kCityHalf to +kCityHalf. Their tops stand
//    kRoadTop above the ground. What is drawn of them lies on thin pieces without colliders just
//    above: between two junctions each road's markings (edge lines and a dashed centre line),
//    and plain asphalt over each junction. Two lanes per road, their centres kLaneOffset either
//    side of the road's centre line.
//  - Blocks: the squares between the roads, each a pavement slab kPavementTop high. Most carry
//    one or two buildings of varied height and colour; the block centred on kParkBlock and the
//    one west of it are the park (lawn, trees, paths, benches, a pond); the block centred on
//    kMallBlock is an empty plaza that "Assets/ShopData" fills with the shopping mall.
//  - Street lamps stand at a corner of every block, on the pavement, clear of the roads.
//  - Around the city a quay wall (too high to step over) keeps the player in; the sea lies
//    beyond it.
// Colliders: ground, roads, pavements and buildings are solid boxes; the pond is a trigger
// ("Water") inside a solid low rim; trees and lamp posts are solid boxes.
//
// "Assets/ShopData": the mall on the plaza of kMallBlock, its entrance (an opening in the north
// wall, facing the road at z = kMallBlock.z + 15) marked by the object "ShopEntrance" on the
// pavement in front of it, "ShopCounter" inside at the till; shelves and counters are solid. Above
// the roof the "RoofSign" turns (RotateObj), and by the door a show car spins on its turntable
// (Rotate).
#include <array>

#include "engine/core/Math.h"

namespace eng {
class Runtime;
}

namespace content {

namespace env {
inline constexpr std::array<float, 7> kRoadLines{-90, -60, -30, 0, 30, 60, 90};
inline constexpr float kRoadWidth = 10;
inline constexpr float kLaneOffset = 2.5f;
inline constexpr float kCityHalf = 95;  // the outer roads' outer edges
inline constexpr float kRoadTop = 0.02f;
inline constexpr float kPavementTop = 0.15f;
inline constexpr eng::Vec3 kParkBlock{-15, 0, 45};
inline constexpr eng::Vec3 kMallBlock{45, 0, -45};
}  // namespace env

inline constexpr const char* kEnvironmentPrefab = "Assets/All_Environment";
inline constexpr const char* kShopDataPrefab = "Assets/ShopData";

// Registers both prefabs in the runtime's resources (a second call replaces them).
void registerEnvironment(eng::Runtime& runtime);

}  // namespace content
