#pragma once
// What a level piece is made of, and the one builder that turns a plan into the piece's object
// tree. A level is laid out in world coordinates on the roads of "Assets/All_Environment".
//
// The tree under the prefab's root (names are what driver scripts look things up by):
//   LevelHandler         the level's LevelHandler (finds the HUD when it wakes)
//   LevelLinks           CustomEvents: when created, stands every player on PlayerStart (heading
//                        `startHeading`) and snaps the cameras; at its first frame, fills the
//                        links that were not found while the piece was built (the HUD of the
//                        hazards, the tutorial buttons, the car)
//   PlayerStart          marker at route[0]
//   Route/Stretch1..N    one stretch per leg of the route; Stretch1 shows from the start, each
//                        further one is hidden until the destination before it is reached:
//     Marker<i>          glowing road arrows along the leg (no colliders)
//     Destination<k>     FinalDestination trigger at the leg's end, NextPath = Stretch<k+1>; a
//                        CustomEvents beside it does the same for the car's body ("PlayerC")
//     Goal               (last stretch) CustomEvents trigger: a robot ("Player") or car body
//                        ("PlayerC") entering it wins the level once (LevelComplete, then the
//                        goal hides itself)
//     <hazard name>      solid LEvelFail boxes placed with their stretch; a "SpikeStrip…",
//                        "LiveCable…" or "OilSpill…" is drawn by the parts under its Look/Frame
//                        (steel spikes, a broken cable with jumping Sparks, a pool and its drum),
//                        which carry no colliders; any other is drawn as its glowing box
//   Traffic/TrafficPath<j>/WP<i>   waypoints of each traffic loop
//   Traffic/TrafficCar<j>          WaypointVehicle + WaypointMover on a kinematic body, body tagged
//                                  "VehicleTraffic", a FrontSensor trigger, the car's look
//                                  (services/controller/CarLook.h) under Body, its wheels turning,
//                                  and a LEvelFail: hitting traffic fails the level
//   Tutorials/FightTutorial, Tutorials/TransformTutorial   (only with `tutorials`)
//   StoryCanvas/DialogueBox        DialogueBoxHandler; StoryText (Typewriter typing `story`);
//                                  HintText (Hint_Populate_Data over `hints`: the first hint
//                                  stands while hints rotate off); EnableMusic, the close button,
//                                  shown once the text is typed, restarts the music and closes
//                                  the box
//   FadeCanvas/FadeIn              BrightUp: the level fades in from black as it opens
//   Bystanders, Drones, Props      the plan's set pieces (SetPieces.h); road blocks, sweepers,
//                                  live wires and guards sit in their stretch as Roadblock<i>,
//                                  Sweeper<i>, LiveWire<i>, Guard<i>
// Every loop's waypoints are split into pieces of at most 6 m, and the cars' places on their
// loops and the moving pieces' phases are drawn from the run's random numbers as the level is
// built: the seed of the run decides them, the same seed the same way.
// The root carries GCCollector: unused assets are released when the level goes with its scene.
// The look (sun colour and angle, ambient light, sky colour) is applied to the scene's lights and
// cameras when the piece is built; with no light in the scene the piece brings its own "LevelSun".
#include <string>
#include <vector>

#include "content/levels/SetPieces.h"
#include "engine/core/Math.h"

namespace eng {
class SceneObject;
}

namespace content::levels {

struct LevelLook {
  eng::Color sun{1, 0.97f, 0.9f, 1};
  float sunIntensity = 1;
  eng::Vec3 sunAngles{50, -30, 0};  // Euler degrees of the sun's direction
  eng::Color ambient{0.21f, 0.23f, 0.26f, 1};
  eng::Color sky{0.45f, 0.65f, 0.9f, 1};
  eng::Color marker{0.2f, 0.9f, 0.4f, 1};  // route arrows and destinations
  eng::Color goal{1, 0.85f, 0.1f, 1};
  eng::Color hazard{0.9f, 0.15f, 0.1f, 1};
  std::vector<eng::Color> traffic{{0.2f, 0.4f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1}};
  eng::Color dialogue{0.05f, 0.08f, 0.15f, 0.85f};
};

struct Hazard {
  std::string name;
  int stretch = 1;     // 1-based: shown with that stretch
  eng::Vec3 position;  // centre of the box's base
  eng::Vec3 size{1, 1, 1};
};

struct TrafficLoop {
  std::vector<eng::Vec3> waypoints;  // driven in order, looping
  int startIndex = 0;
  int cars = 1;  // cars spread over the loop's waypoints
};

// Traffic across the route: a loop up one lane of the street that crosses leg `stretch` at
// fraction t (a junction) and back down the other, `reach` metres to either side.
struct Crossing {
  int stretch = 1;
  float t = 0.5f;
  int cars = 2;
  float reach = 40;
};

struct LevelPlan {
  // route[0]: where the player starts; route[1..n-2]: destinations; route[n-1]: the goal. Two
  // points at least.
  std::vector<eng::Vec3> route;
  float startHeading = 0;  // degrees about the vertical (0: facing +Z)
  std::vector<Hazard> hazards;
  std::vector<TrafficLoop> traffic;
  std::vector<Bystander> bystanders;
  std::vector<Drone> drones;
  std::vector<Prop> props;
  std::vector<Roadblock> roadblocks;
  std::vector<Crossing> crossings;
  std::vector<Sweep> sweeps;
  std::vector<LiveWire> wires;
  std::vector<Patrol> patrols;
  std::string story;
  std::vector<std::string> hints;  // the first is shown under the story
  float typingSpeed = 0.04f;
  bool tutorials = false;
  LevelLook look;
};

// Fills root (the prefab's root, at the world origin) with the plan's level.
void buildLevel(eng::SceneObject& root, const LevelPlan& plan);

}  // namespace content::levels
