/*
 * Describes the fifteen levels as plain data and registers a prefab builder for each. When a
 * prefab is built, planFor picks the plan function for its episode and level, askMore raises the
 * difficulty of the result, and levels::buildLevel turns it into objects. The plan functions share
 * the three looks and the placement helpers, which work out positions from the plan's own route,
 * so the route has to be filled in before a helper is called. Each call makes a fresh plan and
 * nothing is kept between levels.
 */
#include "content/levels/Levels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "content/kit/Shapes.h"
#include "content/levels/LevelKit.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace content {
namespace {

using eng::Color;
using eng::Vec3;
using levels::Bystander;
using levels::Crossing;
using levels::Drone;
using levels::Hazard;
using levels::LevelLook;
using levels::LevelPlan;
using levels::LiveWire;
using levels::Patrol;
using levels::Prop;
using levels::Roadblock;
using levels::Sweep;
using levels::TrafficLoop;

// These two numbers size the table in planFor, drive the loops in registerLevels and set the span
// of the curve in askMore. Raising one needs a plan function for each new table cell, since cells
// left out would hold null pointers. The prefab name puts one 0 before the level number, so the
// two-digit pattern holds up to level 9.
constexpr int kEpisodes = 3;
constexpr int kLevelsPerEpisode = 5;

// ---- the looks: one time of day per episode

LevelLook dayLook() {  // episode 1: a bright morning
  // Each of the three looks sets every field of LevelLook, so the defaults in the header don't
  // show through; a field added there needs a value in all three.
  LevelLook l;
  l.sun = {1, 0.96f, 0.88f, 1};
  l.sunIntensity = 1.05f;
  l.sunAngles = {55, -30, 0};
  l.ambient = {0.28f, 0.3f, 0.34f, 1};
  l.sky = {0.47f, 0.68f, 0.93f, 1};
  // The level texts name these colours: episode 1 speaks of green arrows, a yellow flag and red
  // strips. A change of marker, goal or hazard colour has to be matched in the stories and hints.
  l.marker = {0.2f, 0.9f, 0.4f, 1};
  l.goal = {1, 0.85f, 0.1f, 1};
  l.hazard = {0.95f, 0.2f, 0.1f, 1};
  l.traffic = {{0.2f, 0.4f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.3f, 0.7f, 0.3f, 1}};
  l.dialogue = {0.05f, 0.12f, 0.25f, 0.85f};
  return l;
}

LevelLook duskLook() {  // episode 2: sunset over the city
  LevelLook l;
  l.sun = {1, 0.58f, 0.32f, 1};
  l.sunIntensity = 0.8f;
  // The sun is tilted only 14 degrees here against 55 by day, so the light comes in almost level,
  // as at sunset.
  l.sunAngles = {14, 70, 0};
  l.ambient = {0.3f, 0.2f, 0.28f, 1};
  l.sky = {0.9f, 0.48f, 0.36f, 1};
  // Marker blue, because the story of the episode's first level sends the player through the blue
  // checkpoints.
  l.marker = {0.2f, 0.85f, 1, 1};
  l.goal = {1, 0.4f, 0.8f, 1};
  l.hazard = {1, 0.45f, 0, 1};
  l.traffic = {{0.98f, 0.8f, 0.1f, 1}, {0.7f, 0.1f, 0.15f, 1}, {0.25f, 0.25f, 0.3f, 1}};
  l.dialogue = {0.25f, 0.08f, 0.12f, 0.85f};
  return l;
}

LevelLook nightLook() {  // episode 3: night patrol
  LevelLook l;
  // Night still has a directional light: a bluish one at less than half the day's intensity, with
  // ambient and sky close to black. That leaves the bright marker, goal and hazard colours to
  // stand out.
  l.sun = {0.45f, 0.55f, 0.95f, 1};
  l.sunIntensity = 0.45f;
  l.sunAngles = {65, 150, 0};
  l.ambient = {0.08f, 0.09f, 0.16f, 1};
  l.sky = {0.03f, 0.04f, 0.1f, 1};
  l.marker = {0.95f, 0.25f, 0.95f, 1};
  l.goal = {0.3f, 1, 0.9f, 1};
  l.hazard = {1, 0.1f, 0.25f, 1};
  l.traffic = {{0.05f, 0.05f, 0.05f, 1}, {0.9f, 0.9f, 0.95f, 1}, {0.1f, 0.2f, 0.6f, 1}};
  l.dialogue = {0.02f, 0.02f, 0.08f, 0.9f};
  return l;
}

// ---- set pieces beside the route

// The direction of leg `stretch` (1-based) of the plan's route, and its right on the ground.
Vec3 legDirection(const LevelPlan& p, int stretch) {
  // Leg k runs from route[k-1] to route[k], so stretch must lie between 1 and route.size() - 1.
  // Nothing checks this: 0 would wrap round to a huge index. The two points must also differ, or
  // the leg has no direction.
  return (p.route[static_cast<size_t>(stretch)] - p.route[static_cast<size_t>(stretch - 1)]).normalized();
}

// A quarter turn clockwise seen from above: heading +Z (0,0,1) gives +X (1,0,0), and heading +X
// gives -Z (0,0,-1). The length is kept for a level direction, so offsets multiplied by it stay in
// metres.
Vec3 rightOf(Vec3 dir) { return {dir.z, 0, -dir.x}; }

// The point at fraction t of leg `stretch`, `off` metres to its right (side 1) or left (-1).
Vec3 alongLeg(const LevelPlan& p, int stretch, float t, float side = 0, float off = 0) {
  // With the defaults the point lies on the centre line. Example: for the leg from (-30,0,-40) to
  // (-30,0,0), t 0.5, side 1 and off 2 give (-30,0,-20) plus (2,0,0), that is (-28,0,-20). The
  // fraction isn't clamped, so t below 0 or above 1 lands on the leg's line beyond its ends.
  const Vec3 a = p.route[static_cast<size_t>(stretch - 1)];
  const Vec3 b = p.route[static_cast<size_t>(stretch)];
  return a + (b - a) * t + rightOf(legDirection(p, stretch)) * (side * off);
}

// Used to turn metres into a fraction of a leg, as metres / length. The callers divide by it, so a
// leg must not have zero length.
float legLength(const LevelPlan& p, int stretch) {
  return (p.route[static_cast<size_t>(stretch)] - p.route[static_cast<size_t>(stretch - 1)]).magnitude();
}

constexpr float kPavementOff = 6.8f;  // metres from a street's centre line: the pavement, clear of buildings
constexpr float kPavementY = 0.15f;

// A passer-by on the pavement beside leg `stretch`, facing the road, who collapses 10 s into the
// level: near the start, so the player sees it.
Bystander fainting(const LevelPlan& p, int stretch, float t, float side, Color dress) {
  Bystander b;
  b.position = alongLeg(p, stretch, t, side, kPavementOff) + Vec3{0, kPavementY, 0};
  // The right vector times side points from the road out to the bystander, so the minus sign turns
  // the figure back towards the road. On a leg going +Z with side 1 the figure stands on the +X
  // side and faces -X.
  b.heading = kit::yawOf(rightOf(legDirection(p, stretch)) * -side);
  b.dress = dress;
  return b;
}

// A passer-by on the pavement who sets off along it when the robot comes within 10 m and walks
// 6 m into an open manhole.
Bystander manholeWalker(const LevelPlan& p, int stretch, float t, float side, Color dress) {
  // Example from episode 2, level 1: leg 2 goes from (0,0,30) to (0,0,0), so len is 30. With t 0.4
  // and side -1 the walker stands at (6.8, 0.15, 18), the manhole is 6 m further on at z 12, and
  // the cue lies on the centre line at z 28, 10 m before her.
  const float len = legLength(p, stretch);
  Bystander b;
  b.fall = Bystander::Fall::IntoManhole;
  b.position = alongLeg(p, stretch, t, side, kPavementOff) + Vec3{0, kPavementY, 0};
  // To keep the manhole and the cue on the leg, t + 6 / len must not pass 1 and t - 10 / len must
  // not drop below 0. On a 30 m leg that leaves t between about 0.34 and 0.8.
  b.manhole = alongLeg(p, stretch, t + 6 / len, side, kPavementOff) + Vec3{0, kPavementY, 0};
  b.cue = alongLeg(p, stretch, t - 10 / len);
  b.dress = dress;
  return b;
}

// A drone shuttling above leg `stretch`, 8 m up, between fractions t0 and t1.
Drone droneOver(const LevelPlan& p, int stretch, float t0 = 0.15f, float t1 = 0.85f, float speed = 6) {
  // Both ends lie on the centre line at ground height; the 8 m are handed over separately as the
  // drone's height.
  return Drone{alongLeg(p, stretch, t0), alongLeg(p, stretch, t1), 8, speed};
}

// Wind turbines at sea beyond the east quay, each at the far end of a street running east (from
// the street at z0 northwards), so they stand in view down those streets.
std::vector<Prop> offshoreWind(float z0, int count) {
  // The turbines stand at x 112, 22 m beyond the easternmost street, one per street in steps of 30
  // m. offshoreWind(-90, 4) puts them at z -90, -60, -30 and 0.
  std::vector<Prop> out;
  // A negative count is raised to 0 first, because as a size_t it would become an enormous number
  // and reserve would throw. The loop below then adds nothing.
  out.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    out.push_back(Prop{Prop::Kind::Windmill, {112, -0.6f, z0 + 30.0f * static_cast<float>(i)}, -90});
  return out;
}

const Color kRed{0.85f, 0.2f, 0.25f, 1};
const Color kTeal{0.15f, 0.6f, 0.6f, 1};
const Color kPlum{0.5f, 0.25f, 0.6f, 1};

// ---- the three full levels, on the roads of the environment
//
// The routes lie on the grid of streets every 30 m from -90 to 90 (x and z) at ground height 0.
// Every leg runs along one street, axis-aligned, so a player walking straight from one
// destination to the next stays on it; the low hazards (spike strips, cables, oil) lie 2 m beside
// the centre line, and traffic drives loops 4 m beside it (within the 10 m wide roads); in
// episodes 2 and 3 some loops cross the route at junctions.

LevelPlan episode1Level1() {
  LevelPlan p;
  p.look = dayLook();
  // This is the only plan that asks for the tutorial pieces. askMore returns early for this level,
  // so it plays just as written here.
  p.tutorials = true;
  p.route = {{0, 0, -40}, {0, 0, 0}, {30, 0, 0}, {30, 0, 30}};
  // The heading is written by hand and has to match the first leg: 0 for +Z, 90 for +X, 180 for -Z
  // and -90 for -X. Moving route[0] or route[1] may call for a new value, or the player starts
  // looking away from the arrows.
  p.startHeading = 0;
  // The stretch number decides when a hazard appears, so it must be the leg the position lies on.
  // The boxes are centred 2 m off the line; a strip 1.6 m across therefore ends 1.2 m from it,
  // which leaves the straight walk free.
  p.hazards = {
      {"SpikeStrip1", 1, {2.0f, 0, -22}, {1.6f, 0.3f, 1}},
      {"SpikeStrip2", 2, {14, 0, -2.0f}, {1, 0.3f, 1.6f}},
      {"LiveCable", 3, {28.0f, 0, 16}, {1, 0.3f, 3}},
  };
  // The first loop passes leg 1 at x -4 and turns away along z 4; the second passes leg 3 at x 34
  // and turns away along z -4. Neither crosses the route, which keeps the tutorial level free of
  // cross traffic.
  p.traffic = {
      TrafficLoop{{{-4, 0, -60}, {-4, 0, 4}, {-60, 0, 4}, {-60, 0, -60}}, 0, 2},
      TrafficLoop{{{34, 0, 60}, {34, 0, -4}, {60, 0, -4}, {60, 0, 60}}, 0, 2},
  };
  p.props = {Prop{Prop::Kind::Globe, {-7.3f, 0.15f, -28}, 0}};
  p.hints = {"Walk over the glowing arrows to reach each checkpoint.", "Press SPACE to turn into a car.",
             "The globe by the road turns with your stick."};
  p.story =
      "Gearbolt, this is base. The city woke up to a blackout and the streets are jammed. "
      "Follow the green arrows to each checkpoint and reach the yellow flag. Mind the traffic!";
  return p;
}

LevelPlan episode2Level1() {
  LevelPlan p;
  p.look = duskLook();
  p.route = {{-30, 0, 30}, {0, 0, 30}, {0, 0, 0}, {30, 0, 0}, {30, 0, -30}};
  p.startHeading = 90;
  p.hazards = {
      {"SpikeStrip1", 1, {-14, 0, 32.0f}, {1, 0.3f, 1.6f}},
      {"OilSpill", 2, {2.0f, 0, 16}, {1.6f, 0.3f, 1.5f}},
      {"SpikeStrip2", 3, {16, 0, -2.0f}, {1, 0.3f, 1.6f}},
      {"LiveCable", 4, {28.0f, 0, -16}, {1, 0.3f, 3}},
  };
  // The first loop turns up x -4 from z 26 to z 60 and so crosses leg 1, which runs along z 30, at
  // (-4, 0, 30). The other two stay 4 m beside the legs they pass.
  p.traffic = {
      TrafficLoop{{{-60, 0, 26}, {-4, 0, 26}, {-4, 0, 60}, {-60, 0, 60}}, 0, 2},
      TrafficLoop{{{4, 0, -4}, {26, 0, -4}, {26, 0, -60}, {4, 0, -60}}, 0, 2},
      TrafficLoop{{{34, 0, 4}, {60, 0, 4}, {60, 0, -60}, {34, 0, -60}}, 1, 1},
  };
  p.bystanders = {manholeWalker(p, 2, 0.4f, -1, kTeal)};
  p.drones = {droneOver(p, 1)};
  p.hints = {"Evening traffic crosses your route at the junctions.",
             "Stop at the corner and let the cars pass."};
  p.story =
      "Evening rush hour, Gearbolt. A convoy lost its cargo all over downtown. "
      "Clear a path through the blue checkpoints before the sun goes down, and keep off the barrels.";
  p.sweeps = {Sweep{2, 0.5f, 3}};
  // The last two numbers are the seconds on and off, but askMore overwrites them in every level
  // after the first. Here, at step 5 of 14, the wire ends up about 1.96 on and 1.91 off; retune
  // the timing there.
  p.wires = {LiveWire{3, 0.5f, 1.5f, 2.2f}};
  p.patrols = {Patrol{4, 0.5f, 50}};
  return p;
}

LevelPlan episode3Level1() {
  LevelPlan p;
  p.look = nightLook();
  p.route = {{30, 0, -30}, {30, 0, 30}, {0, 0, 30}, {0, 0, -30}, {-30, 0, -30}, {-30, 0, 0}};
  p.startHeading = 0;
  p.hazards = {
      {"SpikeStrip1", 1, {32.0f, 0, -5}, {1.6f, 0.3f, 1}},
      {"SpikeStrip2", 1, {28.0f, 0, 14}, {1.6f, 0.3f, 1}},
      {"LiveCable", 2, {15, 0, 32.0f}, {3, 0.3f, 1}},
      {"SpikeStrip3", 3, {-2.0f, 0, 5}, {1.6f, 0.3f, 1}},
      {"OilSpill", 4, {-15, 0, -28.0f}, {2, 0.3f, 1.5f}},
  };
  // These three loops lie beside the route or inside the blocks it goes round, and none crosses
  // it. The cars that do cross come from the crossing further down.
  p.traffic = {
      TrafficLoop{{{34, 0, 60}, {34, 0, -60}, {60, 0, -60}, {60, 0, 60}}, 0, 2},
      TrafficLoop{{{4, 0, 26}, {26, 0, 26}, {26, 0, -26}, {4, 0, -26}}, 0, 2},
      TrafficLoop{{{-4, 0, -26}, {-26, 0, -26}, {-26, 0, 26}, {-4, 0, 26}}, 2, 2},
  };
  p.roadblocks = {Roadblock{3, 0.65f}};
  p.props = {Prop{Prop::Kind::Radar, {-7.5f, 0.15f, 22}, 0}};
  p.hints = {"A barrier across the street: fire a rocket with R.", "Live cables glow red at night."};
  p.story =
      "Night shift, Gearbolt. Someone is cutting the city's power lines one street at a time. "
      "Patrol the violet checkpoints, stay clear of the live cables and find the source.";
  // Halfway along leg 1, from z -30 to z 30, is the junction at (30, 0, 0).
  p.crossings = {Crossing{1, 0.5f, 3}};
  p.sweeps = {Sweep{1, 0.25f, 3.5f}, Sweep{3, 0.2f, 3.5f}};
  p.wires = {LiveWire{1, 0.75f, 1.6f, 1.8f}};
  // Order matters in this list: askMore gives the first guard an extra live wire. Here it is the
  // guard on leg 3 at z 6, and the wire lands at z 8.5, on the side the player comes from.
  p.patrols = {Patrol{3, 0.4f, 70}, Patrol{5, 0.5f, 70}};
  return p;
}

// ---- helpers for the further levels

// A low hazard beside leg `stretch` of the plan's route (already set): at fraction t of the leg,
// 2 m to its right (side 1) or left (side -1) of the centre line, `along` metres long in the
// leg's direction and 1.2 m across, so it ends 1.4 m from the line a player walks.
Hazard beside(const LevelPlan& p, const std::string& name, int stretch, float t, float side,
              float along = 1.6f) {
  // The box isn't rotated; its long side is simply laid along x or z, whichever the leg follows
  // more. Example: on the leg from (-60,0,0) to (-60,0,30), t 0.5, side 1 and along 3 give a
  // centre of (-58,0,15) and a size of 1.2 by 0.3 by 3. A slanting leg would get a box that
  // doesn't line up with it.
  const Vec3 dir = legDirection(p, stretch);
  const bool alongX = std::fabs(dir.x) > std::fabs(dir.z);
  const Vec3 size = alongX ? Vec3{along, 0.3f, 1.2f} : Vec3{1.2f, 0.3f, along};
  // The start of the name selects how the hazard is drawn, so SpikeStrip, LiveCable and OilSpill
  // must stay as prefixes. The number after them keeps the names within a level distinct.
  return {name, stretch, alongLeg(p, stretch, t, side, 2.0f), size};
}

// A loop driven 4 m inside the rectangle of streets x0..x1, z0..z1 (road lines, x0 < x1,
// z0 < z1): it runs along those four streets only, so it crosses a route just where the route
// walks a street strictly inside the rectangle.
TrafficLoop around(float x0, float z0, float x1, float z1, int cars = 2, int startIndex = 0) {
  // around(-30, -60, 0, 0) gives the corners (-26,-56), (-4,-56), (-4,-4) and (-26,-4), driven in
  // that order. A rectangle needs sides longer than 8 m, or the inset corners would change places;
  // one block of 30 m leaves sides of 22 m.
  const float d = 4;
  return TrafficLoop{
      {{x0 + d, 0, z0 + d}, {x1 - d, 0, z0 + d}, {x1 - d, 0, z1 - d}, {x0 + d, 0, z1 - d}}, startIndex, cars};
}

// ---- episode 1: daytime errands; traffic runs beside the route but never across it

LevelPlan episode1Level2() {
  LevelPlan p;
  p.look = dayLook();
  // The route comes before hazards, drones and bystanders because their helpers index into it at
  // once; with an empty route they would read past its end.
  p.route = {{-30, 0, -40}, {-30, 0, 0}, {-60, 0, 0}, {-60, 0, 30}};
  p.startHeading = 0;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.5f, 1), beside(p, "OilSpill", 2, 0.5f, -1, 1.5f),
               beside(p, "LiveCable", 3, 0.5f, 1, 3)};
  p.traffic = {around(-30, -60, 0, 0), around(-90, 0, -60, 60, 2, 1)};
  p.drones = {droneOver(p, 2)};
  p.hints = {"Delivery drones fly above the streets: they cannot hurt you.",
             "Red strips on the road fail the level."};
  p.story =
      "Good work yesterday, Gearbolt. The west side still has no lights and the clinic needs its "
      "generator checked. Walk the green arrows west and keep to the road.";
  // Crossings bring cars over the route even where the loops in traffic don't. The fraction has to
  // land on a street: leg 1 runs from z -40 to z 0, so 0.25 gives z -30. With the default reach of
  // 40 the cars cover x -70 to 10.
  p.crossings = {Crossing{1, 0.25f, 2}};
  p.sweeps = {Sweep{1, 0.65f, 2.5f}};
  // askMore also places a live wire 2.5 m before this guard, although the plan lists none. The leg
  // is 30 m long, so the wire's fraction is 0.5 - 2.5 / 30, about 0.417: z 12.5, with the guard at
  // z 15.
  p.patrols = {Patrol{3, 0.5f, 40}};
  return p;
}

LevelPlan episode1Level3() {
  LevelPlan p;
  p.look = dayLook();
  p.route = {{-60, 0, -60}, {-30, 0, -60}, {-30, 0, -30}, {30, 0, -30}, {30, 0, 0}};
  p.startHeading = 90;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.5f, -1), beside(p, "SpikeStrip2", 2, 0.5f, 1),
               beside(p, "LiveCable", 3, 0.65f, -1, 3), beside(p, "OilSpill", 4, 0.5f, 1, 1.5f)};
  p.traffic = {around(-60, -90, -30, -60), around(0, -30, 30, 0), around(30, -60, 60, -30, 1)};
  // She stands at (-42, 0.15, -53.2), 18 m along the first leg, so the player is already heading
  // her way when she collapses.
  p.bystanders = {fainting(p, 1, 0.6f, -1, kRed)};
  p.props = offshoreWind(-90, 4);
  p.hints = {"Keep an eye on the pavement: the heat is getting to people.",
             "Wait for the vans to pass before you cross."};
  p.story =
      "The harbour cranes froze mid-lift, Gearbolt. Cut through the south streets past the "
      "empty plaza and reach the crane office. The delivery vans are back on the road.";
  // The middle of leg 3 is the junction at (0, 0, -30). The other pieces on this leg keep clear of
  // it: the wire is at x -15 and the cable's centre at x 9.
  p.crossings = {Crossing{3, 0.5f, 2}};
  p.sweeps = {Sweep{1, 0.5f, 2.5f}};
  p.wires = {LiveWire{3, 0.25f, 1.5f, 2.5f}};
  p.patrols = {Patrol{4, 0.5f, 40}};
  return p;
}

LevelPlan episode1Level4() {
  LevelPlan p;
  p.look = dayLook();
  p.route = {{60, 0, 60}, {60, 0, 30}, {0, 0, 30}, {0, 0, -30}, {-30, 0, -30}, {-30, 0, -60}};
  p.startHeading = 180;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.5f, 1),   beside(p, "SpikeStrip2", 2, 0.25f, -1),
               beside(p, "LiveCable", 2, 0.75f, 1, 3), beside(p, "OilSpill", 3, 0.3f, -1, 1.5f),
               beside(p, "SpikeStrip3", 3, 0.75f, 1),  beside(p, "SpikeStrip4", 4, 0.5f, -1),
               beside(p, "LiveCable2", 5, 0.5f, 1, 3)};
  p.traffic = {around(60, 0, 90, 60), around(0, -30, 30, 30, 2, 1), around(-60, -90, -30, -30)};
  p.bystanders = {manholeWalker(p, 3, 0.35f, 1, kTeal)};
  p.hints = {"Someone left a manhole open on the pavement. Too late to warn her!",
             "Cables from the storm lie beside the road."};
  p.story =
      "A school bus broke down right across downtown, Gearbolt. Guide the children's route from "
      "the north-east down to the old depot, and watch for the cables the storm tore loose.";
  // Both fractions fall on junctions: (30, 0, 30) on leg 2 and (0, 0, 0) on leg 3.
  p.crossings = {Crossing{2, 0.5f, 2}, Crossing{3, 0.5f, 2}};
  p.sweeps = {Sweep{2, 0.25f, 3}, Sweep{3, 0.75f, 3}};
  p.wires = {LiveWire{3, 0.3f, 1.5f, 2.5f}};
  p.patrols = {Patrol{4, 0.5f, 50}};
  return p;
}

LevelPlan episode1Level5() {
  LevelPlan p;
  p.look = dayLook();
  p.route = {{-90, 0, -60}, {-90, 0, 0}, {-30, 0, 0}, {-30, 0, 60}, {30, 0, 60}, {30, 0, 30}, {90, 0, 30}};
  p.startHeading = 0;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.3f, 1),     beside(p, "SpikeStrip2", 1, 0.75f, -1),
               beside(p, "OilSpill", 2, 0.35f, 1, 1.5f), beside(p, "LiveCable", 2, 0.75f, 1, 3),
               beside(p, "SpikeStrip3", 3, 0.35f, -1),   beside(p, "LiveCable2", 3, 0.75f, -1, 3),
               beside(p, "SpikeStrip4", 4, 0.35f, 1),    beside(p, "OilSpill2", 4, 0.75f, 1, 1.5f),
               beside(p, "SpikeStrip5", 5, 0.5f, 1),     beside(p, "SpikeStrip6", 6, 0.35f, -1),
               beside(p, "LiveCable3", 6, 0.75f, -1, 3)};
  // Each rectangle has the route along its edge or outside it, never through its inside, so these
  // loops only run beside the legs.
  p.traffic = {around(-90, -90, -60, -30), around(-60, 0, -30, 90, 2, 1), around(0, 0, 60, 30),
               around(30, 30, 90, 90, 2, 2)};
  p.bystanders = {fainting(p, 1, 0.45f, 1, kPlum)};
  p.drones = {droneOver(p, 3), droneOver(p, 6, 0.2f, 0.8f, 7)};
  // The turbines stand at z 0, 30 and 60. The last leg runs east along z 30, so the middle one is
  // straight ahead of the player on the way to the goal.
  p.props = offshoreWind(0, 3);
  p.hints = {"The power plant is on the east quay, past the wind farm.",
             "Press SPACE to drive: the car is faster."};
  p.story =
      "Last call for today, Gearbolt. The power plant on the east quay is ready to restart, but "
      "only you can throw the switch. Cross the whole city from the west gate, and hurry.";
  p.crossings = {Crossing{1, 0.5f, 2}, Crossing{3, 0.5f, 3}};
  p.sweeps = {Sweep{2, 0.3f, 3}, Sweep{4, 0.3f, 3}};
  p.wires = {LiveWire{2, 0.7f, 1.5f, 2.2f}, LiveWire{6, 0.25f, 1.5f, 2.2f}};
  p.patrols = {Patrol{4, 0.7f, 50}, Patrol{6, 0.6f, 50}};
  return p;
}

// ---- episode 2: the evening rush; some traffic loops cross the route at junctions

LevelPlan episode2Level2() {
  LevelPlan p;
  p.look = duskLook();
  p.route = {{90, 0, -60}, {30, 0, -60}, {30, 0, 0}, {-30, 0, 0}, {-30, 0, 30}};
  p.startHeading = -90;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.25f, 1),    beside(p, "SpikeStrip2", 1, 0.75f, -1),
               beside(p, "OilSpill", 2, 0.25f, 1, 1.5f), beside(p, "LiveCable", 2, 0.8f, -1, 3),
               beside(p, "SpikeStrip3", 3, 0.3f, 1),     beside(p, "OilSpill2", 3, 0.75f, -1, 1.5f),
               beside(p, "SpikeStrip4", 4, 0.5f, 1)};
  // Leg 2 walks x 30, which lies strictly inside the first rectangle (x 0 to 60), so that loop
  // crosses it at z -26 and again at z -4. The other two loops stay beside the route.
  p.traffic = {around(0, -30, 60, 0), around(60, -90, 90, -60), around(-60, 0, -30, 60, 1)};
  p.bystanders = {fainting(p, 1, 0.35f, -1, kRed)};
  p.hints = {"The commuters will not stop for you: time your crossings.",
             "Oil on the road fails the level too."};
  p.story =
      "The harbour lights are flickering, Gearbolt, and the evening ferries cannot dock. "
      "Run from the docks up through the centre; the commuters will not stop for you.";
  p.crossings = {Crossing{1, 0.5f, 2}, Crossing{3, 0.5f, 2}};
  p.sweeps = {Sweep{2, 0.3f, 3}, Sweep{3, 0.25f, 3}};
  p.wires = {LiveWire{2, 0.75f, 1.5f, 2.2f}};
  p.patrols = {Patrol{1, 0.8f, 60}, Patrol{4, 0.5f, 60}};
  return p;
}

LevelPlan episode2Level3() {
  LevelPlan p;
  p.look = duskLook();
  p.route = {{-60, 0, 30}, {-60, 0, -30}, {0, 0, -30}, {0, 0, -60}, {60, 0, -60}, {60, 0, -30}};
  p.startHeading = 180;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.25f, -1),   beside(p, "SpikeStrip2", 1, 0.65f, 1),
               beside(p, "OilSpill", 2, 0.25f, 1, 1.5f), beside(p, "LiveCable", 2, 0.75f, -1, 3),
               beside(p, "SpikeStrip3", 3, 0.5f, -1),    beside(p, "SpikeStrip4", 4, 0.25f, 1),
               beside(p, "LiveCable2", 4, 0.65f, -1, 3), beside(p, "OilSpill2", 5, 0.5f, 1, 1.5f)};
  // The first rectangle has leg 1 (x -60) running through its middle, and its cars cross that leg
  // at z 26 and z -26. The other three pass beside the route.
  p.traffic = {around(-90, -30, -30, 30), around(0, -90, 30, -60), around(-30, -60, 0, -30, 1),
               around(30, -30, 90, 0, 2, 1)};
  // This adds a sixth leg, 15 m long, and makes (60, 0, -30) a destination instead of the goal.
  // Because the point goes at the end, the leg numbers used by the hazards above still hold; a
  // point inserted earlier would shift them.
  p.route.push_back({45, 0, -30});  // the mall's entrance
  p.drones = {droneOver(p, 4)};
  p.hints = {"The mall is open tonight: report at its entrance.", "Traffic runs both ways around the mall."};
  p.story =
      "The new mall opens tonight, Gearbolt, and the whole city is driving there. Take the long "
      "way round through the west and south, then report at the mall's east corner.";
  p.crossings = {Crossing{1, 0.5f, 2}, Crossing{4, 0.5f, 3}};
  p.sweeps = {Sweep{1, 0.25f, 3.2f}, Sweep{2, 0.3f, 3.2f}, Sweep{4, 0.75f, 3.2f}};
  p.wires = {LiveWire{2, 0.75f, 1.6f, 2}};
  p.patrols = {Patrol{3, 0.5f, 60}, Patrol{5, 0.5f, 60}};
  return p;
}

LevelPlan episode2Level4() {
  LevelPlan p;
  p.look = duskLook();
  p.route = {{90, 0, 90},   {90, 0, 30},   {30, 0, 30},  {30, 0, -30},
             {-30, 0, -30}, {-30, 0, -60}, {-60, 0, -60}};
  p.startHeading = 180;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.3f, 1),      beside(p, "SpikeStrip2", 1, 0.7f, -1),
               beside(p, "OilSpill", 2, 0.25f, -1, 1.5f), beside(p, "LiveCable", 2, 0.7f, 1, 3),
               beside(p, "SpikeStrip3", 3, 0.3f, 1),      beside(p, "SpikeStrip4", 3, 0.7f, -1),
               beside(p, "OilSpill2", 4, 0.3f, -1, 1.5f), beside(p, "LiveCable2", 4, 0.75f, 1, 3),
               beside(p, "SpikeStrip5", 5, 0.5f, -1),     beside(p, "SpikeStrip6", 6, 0.5f, 1)};
  // The first loop crosses leg 2 at x 56 and leg 3 at z 4; the second crosses leg 4 at x -4 and
  // leg 5 at z -56. These come on top of the crossings below, so moving a route point changes
  // which streets are dangerous.
  p.traffic = {around(0, 0, 60, 60), around(-60, -60, 0, 0, 2, 1), around(60, 60, 90, 90, 1),
               around(30, -90, 90, -30, 2, 2)};
  p.roadblocks = {Roadblock{3, 0.5f}};
  p.props = offshoreWind(30, 3);
  p.hints = {"A barrier blocks the road: press R (or ROCKET) to blast it.",
             "Going round the barrier means stepping into traffic."};
  p.story =
      "A storm is rolling in from the sea, Gearbolt. Shut the flood gates from the north-east "
      "corner down to the south-west pumps before the streets turn to rivers. Headlights everywhere.";
  p.crossings = {Crossing{2, 0.5f, 3}, Crossing{4, 0.5f, 3}};
  p.sweeps = {Sweep{1, 0.3f, 3.5f}, Sweep{2, 0.25f, 3.5f}, Sweep{4, 0.75f, 3.5f}};
  p.wires = {LiveWire{3, 0.25f, 1.6f, 2}, LiveWire{4, 0.3f, 1.6f, 2}};
  // The guard on leg 1 comes first and gets the extra wire: the guard stands at z 45 and the wire
  // at z 47.5.
  p.patrols = {Patrol{1, 0.75f, 60}, Patrol{3, 0.75f, 60}, Patrol{6, 0.5f, 60}};
  return p;
}

LevelPlan episode2Level5() {
  LevelPlan p;
  p.look = duskLook();
  p.route = {{-90, 0, 90}, {-30, 0, 90}, {-30, 0, 60}, {30, 0, 60},
             {30, 0, 0},   {90, 0, 0},   {90, 0, -60}, {30, 0, -60}};
  p.startHeading = 90;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.3f, 1),     beside(p, "SpikeStrip2", 1, 0.7f, -1),
               beside(p, "OilSpill", 2, 0.5f, 1, 1.5f),  beside(p, "LiveCable", 3, 0.3f, -1, 3),
               beside(p, "SpikeStrip3", 3, 0.7f, 1),     beside(p, "SpikeStrip4", 4, 0.3f, -1),
               beside(p, "OilSpill2", 4, 0.7f, 1, 1.5f), beside(p, "SpikeStrip5", 5, 0.3f, 1),
               beside(p, "LiveCable2", 5, 0.7f, -1, 3),  beside(p, "SpikeStrip6", 6, 0.3f, -1),
               beside(p, "OilSpill3", 6, 0.7f, 1, 1.5f), beside(p, "SpikeStrip7", 7, 0.5f, 1)};
  // The first loop cuts legs 2 and 3, the second crosses leg 4 twice and the third crosses leg 5
  // twice. The last two don't touch the route.
  p.traffic = {around(-60, 30, 0, 90), around(0, 0, 60, 30, 2, 1), around(60, -30, 90, 30),
               around(30, -90, 60, -60, 1), around(-30, 0, 0, 30, 2, 2)};
  p.bystanders = {manholeWalker(p, 4, 0.45f, 1, kPlum)};
  p.drones = {droneOver(p, 2), droneOver(p, 5, 0.2f, 0.8f, 7)};
  p.hints = {"The convoy's route ends at the mall.", "Look both ways at every junction."};
  p.story =
      "Sundown, Gearbolt, and the rush hour is at its worst. The mayor's convoy is stuck at the "
      "north quay and must reach the mall before dark. Clear every junction on the way.";
  // The three midpoints are the junctions (-60, 0, 90), (0, 0, 60) and (60, 0, 0).
  p.crossings = {Crossing{1, 0.5f, 2}, Crossing{3, 0.5f, 3}, Crossing{5, 0.5f, 3}};
  p.sweeps = {Sweep{1, 0.25f, 3.5f}, Sweep{3, 0.25f, 3.5f}, Sweep{4, 0.3f, 3.5f}, Sweep{6, 0.3f, 3.5f}};
  p.wires = {LiveWire{4, 0.7f, 1.6f, 2}, LiveWire{5, 0.25f, 1.6f, 2}};
  p.patrols = {Patrol{3, 0.75f, 70}, Patrol{5, 0.75f, 70}, Patrol{7, 0.5f, 70}};
  return p;
}

// ---- episode 3: night patrols; longer routes, more traffic across them

LevelPlan episode3Level2() {
  LevelPlan p;
  p.look = nightLook();
  p.route = {{-90, 0, -90}, {-90, 0, -30}, {-30, 0, -30}, {-30, 0, 30}, {30, 0, 30}, {30, 0, 90}};
  p.startHeading = 0;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.3f, 1),  beside(p, "LiveCable", 1, 0.7f, -1, 3),
               beside(p, "SpikeStrip2", 2, 0.3f, -1), beside(p, "OilSpill", 2, 0.7f, 1, 1.5f),
               beside(p, "SpikeStrip3", 3, 0.3f, 1),  beside(p, "LiveCable2", 3, 0.7f, -1, 3),
               beside(p, "SpikeStrip4", 4, 0.3f, -1), beside(p, "OilSpill2", 4, 0.7f, 1, 1.5f),
               beside(p, "SpikeStrip5", 5, 0.5f, 1)};
  // The first loop crosses leg 2 at x -56 and leg 3 at z -4, the third crosses leg 4 at x 4 and
  // leg 5 at z 56. The two single cars circle blocks beside the route.
  p.traffic = {around(-60, -60, 0, 0), around(-90, 0, -60, 30, 1), around(0, 0, 60, 60, 2, 1),
               around(0, 60, 30, 90, 1)};
  p.bystanders = {fainting(p, 1, 0.5f, 1, kTeal)};
  // The radar stands 7.5 m from both x -30 and z -30, so it is off the two roads at the corner
  // where leg 2 ends.
  p.props = {Prop{Prop::Kind::Radar, {-37.5f, 0.15f, -37.5f}, 90}};
  p.hints = {"Follow the violet arrows through the dark.", "Night drivers are in a hurry."};
  p.story =
      "The cable cutter left a trail, Gearbolt: sparks from the south-west gate all the way to the "
      "north quay. Follow it street by street. Night drivers are in a hurry.";
  p.crossings = {Crossing{1, 0.5f, 3}, Crossing{3, 0.5f, 3}, Crossing{4, 0.5f, 3}};
  p.sweeps = {Sweep{1, 0.25f, 3.8f}, Sweep{2, 0.3f, 3.8f}, Sweep{4, 0.25f, 3.8f}};
  p.wires = {LiveWire{2, 0.75f, 1.6f, 1.8f}, LiveWire{3, 0.25f, 1.6f, 1.8f}, LiveWire{5, 0.5f, 1.6f, 1.8f}};
  p.patrols = {Patrol{3, 0.75f, 80}, Patrol{5, 0.75f, 80}};
  return p;
}

LevelPlan episode3Level3() {
  LevelPlan p;
  p.look = nightLook();
  p.route = {{90, 0, -90}, {30, 0, -90}, {30, 0, -60}, {-30, 0, -60}, {-30, 0, 0}, {-60, 0, 0}, {-60, 0, 90}};
  p.startHeading = -90;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.3f, -1),     beside(p, "LiveCable", 1, 0.7f, 1, 3),
               beside(p, "SpikeStrip2", 2, 0.5f, 1),      beside(p, "OilSpill", 3, 0.3f, -1, 1.5f),
               beside(p, "SpikeStrip3", 3, 0.7f, 1),      beside(p, "LiveCable2", 4, 0.3f, -1, 3),
               beside(p, "SpikeStrip4", 4, 0.7f, 1),      beside(p, "SpikeStrip5", 5, 0.5f, -1),
               beside(p, "OilSpill2", 6, 0.25f, 1, 1.5f), beside(p, "LiveCable3", 6, 0.6f, -1, 3),
               beside(p, "SpikeStrip6", 6, 0.85f, 1)};
  p.traffic = {around(0, -90, 60, -60), around(-60, -60, 0, -30, 2, 1), around(-90, -30, -30, 30),
               around(-90, 30, -60, 90, 1), around(60, -90, 90, -60, 1)};
  // The first hint speaks of two barriers, so the text has to follow when this list changes.
  p.roadblocks = {Roadblock{2, 0.5f}, Roadblock{5, 0.5f}};
  p.props = {Prop{Prop::Kind::Radar, {37.5f, 0.15f, -82.5f}, 0}};
  p.hints = {"Two barriers stand between you and the trail: blast them.",
             "The back streets are full of traffic."};
  p.story =
      "The substation on the south quay went dark an hour ago, Gearbolt. Someone was seen running "
      "north through the back streets. Chase the trail to the far end of the west side.";
  // Leg 6 is 90 m long and meets streets at its thirds, not its middle: 1/3 is z 30, while 0.5
  // would be z 45, between two streets.
  p.crossings = {Crossing{1, 0.5f, 3}, Crossing{3, 0.5f, 3}, Crossing{6, 1.0f / 3, 3}};
  p.sweeps = {Sweep{1, 0.25f, 4}, Sweep{4, 0.25f, 4}, Sweep{6, 0.6f, 4}};
  p.wires = {LiveWire{3, 0.25f, 1.6f, 1.8f}, LiveWire{4, 0.75f, 1.6f, 1.8f}};
  p.patrols = {Patrol{1, 0.75f, 80}, Patrol{3, 0.75f, 80}, Patrol{6, 0.85f, 80}};
  return p;
}

LevelPlan episode3Level4() {
  LevelPlan p;
  p.look = nightLook();
  p.route = {{0, 0, 90}, {0, 0, 60},  {60, 0, 60},   {60, 0, 0},
             {0, 0, 0},  {0, 0, -30}, {-60, 0, -30}, {-60, 0, -90}};
  p.startHeading = 180;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.5f, 1),     beside(p, "LiveCable", 2, 0.3f, -1, 3),
               beside(p, "SpikeStrip2", 2, 0.7f, 1),     beside(p, "OilSpill", 3, 0.3f, 1, 1.5f),
               beside(p, "SpikeStrip3", 3, 0.7f, -1),    beside(p, "LiveCable2", 4, 0.3f, -1, 3),
               beside(p, "SpikeStrip4", 4, 0.7f, 1),     beside(p, "SpikeStrip5", 5, 0.5f, -1),
               beside(p, "OilSpill2", 6, 0.3f, 1, 1.5f), beside(p, "LiveCable3", 6, 0.7f, -1, 3),
               beside(p, "SpikeStrip6", 7, 0.3f, 1),     beside(p, "SpikeStrip7", 7, 0.7f, -1)};
  // Leg 5 is the one leg that no loop here crosses; the first four loops cut all the others. On
  // leg 4, for example, the third loop crosses at x 56 and x 4.
  p.traffic = {around(-30, 30, 30, 90), around(30, 0, 90, 60, 2, 1), around(0, -30, 60, 30),
               around(-90, -60, -30, 0, 2, 2), around(-60, -90, 0, -60, 1)};
  p.bystanders = {manholeWalker(p, 4, 0.35f, -1, kRed)};
  p.drones = {droneOver(p, 2, 0.1f, 0.9f, 9), droneOver(p, 5, 0.15f, 0.85f, 9)};
  p.hints = {"The rogue drones zig-zag over downtown: stay on their trail.", "Do not touch the live wires."};
  p.story =
      "Found him, Gearbolt: a rogue repair drone rewiring the city for itself. It zig-zags through "
      "downtown towards the old tunnels. Stay on its tail and do not touch the live wires.";
  p.crossings = {Crossing{2, 0.5f, 3}, Crossing{3, 0.5f, 3}, Crossing{6, 0.5f, 3}};
  p.sweeps = {Sweep{2, 0.25f, 4}, Sweep{3, 0.75f, 4}, Sweep{4, 0.3f, 4}, Sweep{7, 0.3f, 4}};
  p.wires = {LiveWire{4, 0.7f, 1.7f, 1.7f}, LiveWire{6, 0.25f, 1.7f, 1.7f}, LiveWire{7, 0.75f, 1.7f, 1.7f}};
  p.patrols = {Patrol{2, 0.75f, 80}, Patrol{4, 0.5f, 80}, Patrol{6, 0.75f, 80}};
  return p;
}

LevelPlan episode3Level5() {
  LevelPlan p;
  p.look = nightLook();
  p.route = {{90, 0, 90}, {30, 0, 90}, {30, 0, 30},   {90, 0, 30}, {90, 0, -30},
             {0, 0, -30}, {0, 0, -90}, {-90, 0, -90}, {-90, 0, 0}};
  p.startHeading = -90;
  p.hazards = {beside(p, "SpikeStrip1", 1, 0.5f, 1),  beside(p, "LiveCable", 2, 0.3f, -1, 3),
               beside(p, "SpikeStrip2", 2, 0.7f, 1),  beside(p, "OilSpill", 3, 0.5f, -1, 1.5f),
               beside(p, "SpikeStrip3", 4, 0.3f, 1),  beside(p, "LiveCable2", 4, 0.7f, -1, 3),
               beside(p, "SpikeStrip4", 5, 0.2f, -1), beside(p, "OilSpill2", 5, 0.5f, 1, 1.5f),
               beside(p, "SpikeStrip5", 5, 0.8f, -1), beside(p, "LiveCable3", 6, 0.5f, 1, 3),
               beside(p, "SpikeStrip6", 7, 0.2f, -1), beside(p, "OilSpill3", 7, 0.5f, 1, 1.5f),
               beside(p, "SpikeStrip7", 7, 0.8f, -1), beside(p, "LiveCable4", 8, 0.5f, 1, 3)};
  // Leg 3 is the busiest: the second loop crosses it at x 56 and the third at x 64 and x 86. The
  // first loop crosses leg 2 at z 86 and z 64, and the second crosses it again at z 56.
  p.traffic = {around(0, 60, 60, 90),         around(0, 0, 60, 60, 2, 1), around(60, -60, 90, 60),
               around(-30, -60, 30, 0, 2, 2), around(-60, -90, 0, -60),   around(-90, -60, -60, 30, 1)};
  p.roadblocks = {Roadblock{3, 0.5f}, Roadblock{6, 0.3f}, Roadblock{8, 0.35f}};
  p.drones = {droneOver(p, 1), droneOver(p, 7, 0.2f, 0.8f, 9)};
  p.props = {Prop{Prop::Kind::Radar, {82.5f, 0.15f, -7.5f}, -90}};
  p.hints = {"Three barriers guard the power plant: keep your rockets ready.", "Base is counting on you."};
  p.story =
      "This is it, Gearbolt. The drone is heading for the main power plant and the whole city "
      "will go dark if it gets there. Cut it off across every district. Base is counting on you.";
  // Legs 5, 7 and 8 are 90 m long, so a third of the way is a junction: x 60, x -30 and z -60. Leg
  // 1 is 60 m and uses its middle, x 60.
  p.crossings = {Crossing{1, 0.5f, 3}, Crossing{5, 1.0f / 3, 3}, Crossing{7, 1.0f / 3, 3},
                 Crossing{8, 1.0f / 3, 3}};
  p.sweeps = {Sweep{2, 0.25f, 4}, Sweep{4, 0.25f, 4}, Sweep{5, 0.55f, 4}, Sweep{7, 0.55f, 4},
              Sweep{8, 0.6f, 4}};
  p.wires = {LiveWire{2, 0.75f, 1.7f, 1.7f}, LiveWire{5, 0.8f, 1.7f, 1.7f}, LiveWire{7, 0.2f, 1.7f, 1.7f},
             LiveWire{8, 0.85f, 1.7f, 1.7f}};
  p.patrols = {Patrol{1, 0.8f, 90}, Patrol{4, 0.75f, 90}, Patrol{6, 0.6f, 90}, Patrol{8, 0.15f, 90}};
  return p;
}

// The curve of the challenge over the fifteen levels, from the second on (the first is the
// tutorial): step d = 1 (episode 1, level 2) to 14 (episode 3, level 5). Live wires stay live
// longer and dead shorter; guards grow tougher and, from episode 2 on, wear armour a rocket only
// dents; the streams across the route carry more cars. And the level's first guard stands just
// past a live wire of its own: a careful player shoots it down from before the wire, a careless
// one walks into it and is thrown back onto the wire.
void askMore(LevelPlan& p, int episode, int level) {
  // Counts the levels from 0 across the episodes: episode 2, level 1 is 5 and episode 3, level 5
  // is 14.
  const int d = (episode - 1) * kLevelsPerEpisode + level - 1;
  if (d == 0) return;
  // Runs from 1/14 to exactly 1. The cast is needed because dividing two ints would give 0 for
  // every level but the last.
  const float x = static_cast<float>(d) / (kEpisodes * kLevelsPerEpisode - 1);
  // At the last level a wire is live for 2.8 and dead for 1.4. The dead time is the gap a player
  // has to get across, so it is what to watch when the curve is made steeper.
  const float on = 1.5f + 1.3f * x, off = 2.2f - 0.8f * x;
  for (LiveWire& w : p.wires) w.on = on, w.off = off;
  for (Patrol& g : p.patrols) {
    // Replaces any health set in the plan: 50 at step 1, 90 at episode 2, level 1, and 180 at the
    // last level.
    g.health = 40 + 140 * x;
    g.rocketDamage = episode > 1 ? 50 : 0;
  }
  // lround rounds halves away from zero, so the change from 2 to 3 cars comes at step 7 (x is
  // 0.5), which is episode 2, level 3.
  const int cars = 2 + static_cast<int>(std::lround(x));  // a car is the dearest piece of a frame
  // The larger number wins, so a plan may ask for more cars than the curve but never gets fewer.
  for (Crossing& c : p.crossings) c.cars = std::max(c.cars, cars);
  // front() on an empty list is undefined, so a plan without guards has to stop here; it then gets
  // no extra wire.
  if (p.patrols.empty()) return;
  constexpr float kWireBeforeGuard = 2.5f;  // metres: within the reach of the guard's blow
  // The reference stays valid through the push_back below, since that grows the wires and not the
  // guards. The first guard needs to stand more than 2.5 m into the leg, or the wire's fraction
  // falls below 0 and lands before the leg's start.
  const Patrol& first = p.patrols.front();
  p.wires.push_back(
      LiveWire{first.stretch, first.t - kWireBeforeGuard / legLength(p, first.stretch), on, off});
}

LevelPlan planFor(int episode, int level) {
  using Plan = LevelPlan (*)();
  // Rows are episodes and columns are levels, both in playing order. Two swapped entries would
  // change which story a prefab name gives and how hard it gets, as askMore goes by the position
  // and not by the function.
  static constexpr Plan kPlans[kEpisodes][kLevelsPerEpisode] = {
      {episode1Level1, episode1Level2, episode1Level3, episode1Level4, episode1Level5},
      {episode2Level1, episode2Level2, episode2Level3, episode2Level4, episode2Level5},
      {episode3Level1, episode3Level2, episode3Level3, episode3Level4, episode3Level5},
  };
  // The test must come before the table is read, since the indices are one lower than the
  // arguments. Numbers out of range return a plan with an empty route, which is less than the two
  // points buildLevel asks for; registerLevels doesn't pass such numbers.
  if (episode < 1 || episode > kEpisodes || level < 1 || level > kLevelsPerEpisode) return LevelPlan{};
  LevelPlan plan = kPlans[episode - 1][level - 1]();
  askMore(plan, episode, level);
  return plan;
}

}  // namespace

// Registers fifteen names, from Mode1/Level01 to Mode3/Level05. No plan is made at this point.
void registerLevels(eng::Runtime& runtime) {
  for (int episode = 1; episode <= kEpisodes; ++episode)
    for (int level = 1; level <= kLevelsPerEpisode; ++level) {
      // The same names the level loader builds: "Mode" + episode + "/Level0" + level.
      const std::string name = "Mode" + std::to_string(episode) + "/Level0" + std::to_string(level);
      // The numbers are captured by value because the loop variables are gone by the time the
      // builder runs. The plan is made inside the builder, so each build starts from a new one and
      // askMore's changes don't pile up.
      runtime.resources().registerPrefab(name, [episode, level](eng::SceneObject& root) {
        levels::buildLevel(root, planFor(episode, level));
      });
    }
}

}  // namespace content
