#include "content/levels/Levels.h"

#include <string>
#include <utility>

#include "content/levels/LevelKit.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace content {
namespace {

using eng::Color;
using eng::Vec3;
using levels::Hazard;
using levels::LevelLook;
using levels::LevelPlan;
using levels::TrafficLoop;

constexpr int kEpisodes = 3;
constexpr int kLevelsPerEpisode = 5;

// ---- the looks: one time of day per episode

LevelLook dayLook() {  // episode 1: a bright morning
  LevelLook l;
  l.sun = {1, 0.96f, 0.88f, 1};
  l.sunIntensity = 1.05f;
  l.sunAngles = {55, -30, 0};
  l.ambient = {0.28f, 0.3f, 0.34f, 1};
  l.sky = {0.47f, 0.68f, 0.93f, 1};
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
  l.sunAngles = {14, 70, 0};
  l.ambient = {0.3f, 0.2f, 0.28f, 1};
  l.sky = {0.9f, 0.48f, 0.36f, 1};
  l.marker = {0.2f, 0.85f, 1, 1};
  l.goal = {1, 0.4f, 0.8f, 1};
  l.hazard = {1, 0.45f, 0, 1};
  l.traffic = {{0.98f, 0.8f, 0.1f, 1}, {0.7f, 0.1f, 0.15f, 1}, {0.25f, 0.25f, 0.3f, 1}};
  l.dialogue = {0.25f, 0.08f, 0.12f, 0.85f};
  return l;
}

LevelLook nightLook() {  // episode 3: night patrol
  LevelLook l;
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

LevelLook lookOf(int episode) {
  switch (episode) {
    case 2: return duskLook();
    case 3: return nightLook();
    default: return dayLook();
  }
}

// ---- the three full levels, on the roads of the environment
//
// The routes lie on a grid of streets through x = 0, ±30 and z = 0, ±30 at ground height 0.
// Every leg runs along one street, axis-aligned, so a player walking straight from one
// destination to the next stays on it; the low hazards (spike strips, cables, oil) lie 2 m beside
// the centre line, and traffic drives loops 4 m beside it (within the 10 m wide roads); in
// episodes 2 and 3 some loops cross the route at junctions.

LevelPlan episode1Level1() {
  LevelPlan p;
  p.look = dayLook();
  p.tutorials = true;
  p.route = {{0, 0, -40}, {0, 0, 0}, {30, 0, 0}, {30, 0, 30}};
  p.startHeading = 0;
  p.hazards = {
      {"SpikeStrip1", 1, {2.0f, 0, -22}, {1.6f, 0.3f, 1}},
      {"SpikeStrip2", 2, {14, 0, -2.0f}, {1, 0.3f, 1.6f}},
      {"LiveCable", 3, {28.0f, 0, 16}, {1, 0.3f, 3}},
  };
  p.traffic = {
      TrafficLoop{{{-4, 0, -60}, {-4, 0, 4}, {-60, 0, 4}, {-60, 0, -60}}, 0, 2},
      TrafficLoop{{{34, 0, 60}, {34, 0, -4}, {60, 0, -4}, {60, 0, 60}}, 0, 2},
  };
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
  p.traffic = {
      TrafficLoop{{{-60, 0, 26}, {-4, 0, 26}, {-4, 0, 60}, {-60, 0, 60}}, 0, 2},
      TrafficLoop{{{4, 0, -4}, {26, 0, -4}, {26, 0, -60}, {4, 0, -60}}, 0, 2},
      TrafficLoop{{{34, 0, 4}, {60, 0, 4}, {60, 0, -60}, {34, 0, -60}}, 1, 1},
  };
  p.story =
      "Evening rush hour, Gearbolt. A convoy lost its cargo all over downtown. "
      "Clear a path through the blue checkpoints before the sun goes down, and keep off the barrels.";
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
  p.traffic = {
      TrafficLoop{{{34, 0, 60}, {34, 0, -60}, {60, 0, -60}, {60, 0, 60}}, 0, 2},
      TrafficLoop{{{4, 0, 26}, {26, 0, 26}, {26, 0, -26}, {4, 0, -26}}, 0, 2},
      TrafficLoop{{{-4, 0, -26}, {-26, 0, -26}, {-26, 0, 26}, {-4, 0, 26}}, 2, 2},
  };
  p.story =
      "Night shift, Gearbolt. Someone is cutting the city's power lines one street at a time. "
      "Patrol the violet checkpoints, stay clear of the live cables and find the source.";
  return p;
}

// A short straight route on the episode's first road: one destination, then the goal.
LevelPlan placeholder(int episode, int level) {
  LevelPlan p;
  p.look = lookOf(episode);
  p.route = {{0, 0, -40}, {0, 0, -20}, {0, 0, 0}};
  p.story = "Episode " + std::to_string(episode) + ", level " + std::to_string(level) +
            ": walk to the checkpoint, then reach the flag.";
  return p;
}

LevelPlan planFor(int episode, int level) {
  if (level == 1) {
    switch (episode) {
      case 1: return episode1Level1();
      case 2: return episode2Level1();
      case 3: return episode3Level1();
      default: break;
    }
  }
  return placeholder(episode, level);
}

}  // namespace

void registerLevels(eng::Runtime& runtime) {
  for (int episode = 1; episode <= kEpisodes; ++episode)
    for (int level = 1; level <= kLevelsPerEpisode; ++level) {
      // The same names the level loader builds: "Mode" + episode + "/Level0" + level.
      const std::string name = "Mode" + std::to_string(episode) + "/Level0" + std::to_string(level);
      runtime.resources().registerPrefab(name, [episode, level](eng::SceneObject& root) {
        levels::buildLevel(root, planFor(episode, level));
      });
    }
}

}  // namespace content
