#pragma once
// The touch-controls tests' arena to try the player in: a 80 × 80 m ground (top at y = 0), a light, a few
// static crates and a loose one, a target post that logs the hits it takes, the player (buildPlayer) with its
// camera ("PlayerCamera", the main camera) and the on-screen and desktop controls. Built into the scene being
// built (call it from a scene builder), or else into the active scene. Shells and sparks of the demo's weapon
// are plain primitives removed after 0.5 s and 2 s.
#include "engine/core/Math.h"
#include "services/touch/TouchControls.h"

namespace eng {
class SceneObject;
}

namespace services::controller {
class ThirdPersonCamera;
class ThirdPersonPlayer;
}  // namespace services::controller

namespace gbtest {

struct PlayerArena {
  eng::SceneObject* ground = nullptr;
  eng::SceneObject* target = nullptr;  // the post in front of the player
  services::controller::ThirdPersonPlayer* player = nullptr;
  services::controller::ThirdPersonCamera* camera = nullptr;
  services::touch::TouchControls controls;
};

PlayerArena buildPlayerArena(eng::Vec3 playerStart = {});

}  // namespace gbtest
