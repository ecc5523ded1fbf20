#pragma once
// The set pieces a level plan can place besides its route, hazards and traffic, and the builders
// that turn them into objects (LevelKit calls them; world coordinates, ground at 0).
//
//   Bystanders/Bystander<i>   a passer-by: root with a kinematic body and MoveTowards; under it
//                             "Figure" tagged "lady" (capsule collider, an Animation with "idle",
//                             "walk" and "falling"). OnItsOwn: WomanFalling on the figure — she
//                             collapses 10 s into the level. IntoManhole: she waits until the
//                             robot passes her "Cue" (DisableObject trigger, "Player" only), then
//                             walks to the open "Manhole" (CutSceneCollision) and falls into it a
//                             second after she steps on it.
//   Drones/Drone<i>           a delivery drone shuttling above a street between "EndA<i>" and
//                             "EndB<i>": MoveTowards on the drone, and at each end a trigger whose
//                             CustomEvents ("Drone" contacts) turns it round with ChangeTarget;
//                             rotors on RotateObj, a pulsing tail trail (TrailEffectManager).
//   Props/Windmill<i>         a wind turbine whose rotor turns on RotateObj (about its local Z).
//   Props/Radar<i>            a radar mast whose dish spins on Rotate.
//   Props/Globe<i>            a globe sculpture on a pedestal, rolled by the stick (PlayerController
//                             on a body held in place).
//   Roadblock<i>              (in its stretch) a barrier across the road, 6 m wide: its "Wall" is
//                             solid and relays "Rocket" contacts (CustomEvents) to hide itself and
//                             leave "Rubble"; a rocket takes it down, or the robot walks round it
//                             through the traffic lane.
//   Sweeper<i>                (in its stretch) a striped barrier shuttling across the road and its
//                             pavements (Sweeper on a kinematic body, LEvelFail): pass it at the
//                             far side.
//   LiveWire<i>               (in its stretch) a cable across the road and its pavements whose
//                             "Live" part (solid, LEvelFail, glowing sparks) comes and goes
//                             (PulseHazard): cross while it is dead.
//   Guard<i>                  (in its stretch) a patrol robot holding the road (Guard on a
//                             kinematic body): it steps in front of the player and knocks it back;
//                             kick, punch, shoot or blast it out of the way.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class SceneObject;
}

namespace content::levels {

struct Bystander {
  enum class Fall { OnItsOwn, IntoManhole };
  eng::Vec3 position;  // her feet
  float heading = 0;   // degrees about the vertical (OnItsOwn; IntoManhole faces the manhole)
  Fall fall = Fall::OnItsOwn;
  eng::Vec3 manhole;  // IntoManhole: the open manhole she walks to
  eng::Vec3 cue;      // IntoManhole: the robot passing here sets her walking
  eng::Color dress{0.85f, 0.2f, 0.45f, 1};
};

struct Drone {
  eng::Vec3 from, to;  // ground points of the two ends
  float height = 8;
  float speed = 6;  // metres per second
};

struct Prop {
  enum class Kind { Windmill, Radar, Globe };
  Kind kind = Kind::Windmill;
  eng::Vec3 position;
  float heading = 0;
};

struct Roadblock {
  int stretch = 1;  // 1-based: shown with that stretch
  float t = 0.5f;   // where along the leg
};

// Set pieces on the route itself, at fraction t of leg `stretch`, across it.
struct Sweep {
  int stretch = 1;
  float t = 0.5f;
  float speed = 3;  // metres per second across the road
};

struct LiveWire {
  int stretch = 1;
  float t = 0.5f;
  float on = 1.5f;  // seconds live, then
  float off = 2;    // seconds dead
};

struct Patrol {
  int stretch = 1;
  float t = 0.5f;
  float health = 60;
  float rocketDamage = 0;  // what a rocket takes off its health (0: all of it)
};

inline constexpr float kAcrossHalf = 7;  // how far from the centre line the pieces above reach

inline constexpr const char* kRoadblockWall = "Wall";
inline constexpr float kRoadblockWidth = 6;

void buildBystander(eng::SceneObject* group, const Bystander& b, int index);
void buildDrone(eng::SceneObject* group, const Drone& d, int index, eng::Color light);
void buildProp(eng::SceneObject* group, const Prop& p, int index);
// Across the leg a→b at fraction t, facing along it.
eng::SceneObject* buildRoadblock(eng::SceneObject* stretch, eng::Vec3 a, eng::Vec3 b, float t, int index,
                                 eng::Color stripe);

// Across the leg a→b at fraction t; `phase` (0..1) is where its cycle starts. Each has one collider
// (the sweeper's bar, the wire's Live box, the guard's body); the rest is drawn only: the sweeper
// rolls on WheelL/WheelR, the wire's sparks jump (Sparks on Live) while it is live, the guard
// walks on limb pivots ArmL, ArmR, LegL, LegR.
eng::SceneObject* buildSweep(eng::SceneObject* stretch, eng::Vec3 a, eng::Vec3 b, const Sweep& s, int index,
                             eng::Color stripe, float phase);
eng::SceneObject* buildLiveWire(eng::SceneObject* stretch, eng::Vec3 a, eng::Vec3 b, const LiveWire& w,
                                int index, eng::Color glow, float phase);
eng::SceneObject* buildPatrol(eng::SceneObject* stretch, eng::Vec3 a, eng::Vec3 b, const Patrol& g, int index,
                              eng::Color eye, float phase);

}  // namespace content::levels
