#pragma once
// Builds the player's object tree from primitives, ready to play:
//
//   <name>       root: Rigidbody (mass 70, gravity off, rotation frozen), ThirdPersonPlayer
//     RobotBody  CapsuleCollider (radius 0.4, 1.8 tall, from 0.05 above the root), tag "Player"
//     CarBody    BoxCollider (1.8 × 1 × 3.8, from 0.15 above the root), tag "PlayerC"
//     Robot      the robot's look: Torso, Head, ArmL, ArmR, LegL, LegR (limbs pivot at their
//                joints), Gun with Muzzle and ShellPort (PlayerWeapon on Gun); an Animation with
//                the clips "idle", "walk", "falling" (loops), "kick" and "punch" (once)
//     Car        the car's look: Chassis, Cabin, WheelFL, WheelFR, WheelRL, WheelRR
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
