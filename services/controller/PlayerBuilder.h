#pragma once
// Builds the player's object tree from primitives, ready to play:
//
//   <name>       root: Rigidbody (mass 70, gravity off, rotation frozen), ThirdPersonPlayer
//     Robot      the robot's look: Torso (the car's lamps LampL, LampR on its chest), Hips,
//                Head (Visor, Crest), ArmL, ArmR (Shoulder, Fist), LegL, LegR (Foot, ShinWheel):
//                limbs pivot at their joints; Gun with Muzzle and ShellPort (PlayerWeapon on
//                Gun); an Animation with the clips "idle", "walk", "falling" (loops), "kick" and
//                "punch" (once)
//     Car        the car's look (CarLook.h): wheels WheelFL, WheelFR (steered), WheelRL, WheelRR
// Only the two collider objects carry colliders; every part of the looks is drawn only.
//
// The root is at the player's feet; its heading is the Y angle given. The weapon gets the shell
// and spark templates given (either may be empty).
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "services/controller/ThirdPersonPlayer.h"

namespace eng {
class SceneObject;
}

namespace services::controller {

struct PlayerOptions {
  std::string name = "Player";
  eng::Vec3 position;
  float heading = 0;
  PlayerMode mode = PlayerMode::Robot;
  eng::Prefab shellPrefab;
  eng::Prefab hitSparkPrefab;
  eng::Color robotColor{0.25f, 0.45f, 0.85f, 1};
  eng::Color carColor{0.85f, 0.2f, 0.15f, 1};
};

// Under parent, or as a root of the scene being built (else of the active scene).
ThirdPersonPlayer* buildPlayer(const PlayerOptions& options = {}, eng::SceneObject* parent = nullptr);

}  // namespace services::controller
