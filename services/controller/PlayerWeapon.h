#pragma once
// A hitscan gun. Each shot (at most one per fireInterval seconds of scaled time, only while the
// component is enabled on an active object):
//  1. a ray from the muzzle along the shot's direction, up to `range`, skipping triggers and the
//     colliders of the body the gun belongs to (the nearest Rigidbody from its object up);
//  2. a spent shell from shellPrefab at shellPort (position and rotation), as a root of the
//     active scene; onShellSpawned gets it;
//  3. when the ray struck something: a hit spark from hitSparkPrefab at the impact point, its
//     forward along the surface normal (onSparkSpawned gets it), then the hit goes to onHit and to
//     the HitReceivers of the struck object (HitInfo.h), and a dynamic body struck is pushed with
//     impactImpulse;
//  4. onFired.
// The templates remove themselves (the game's shell and spark components do); an empty template
// spawns nothing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneEvent.h"
#include "services/controller/HitInfo.h"

namespace eng {
class SceneObject;
}

namespace services::controller {

class PlayerWeapon final : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> muzzle;     // where shots start, aimed along its forward; own object when unset
  eng::Ref<eng::SceneObject> shellPort;  // where shells appear; the muzzle when unset
  eng::Prefab shellPrefab;
  eng::Prefab hitSparkPrefab;
  float range = 60;
  float fireInterval = 0.15f;
  float damage = 10;
  float impactImpulse = 1.5f;

  eng::BasicSceneEvent<const HitInfo&> onHit;
  eng::BasicSceneEvent<eng::SceneObject*> onShellSpawned;
  eng::BasicSceneEvent<eng::SceneObject*> onSparkSpawned;
  eng::SceneEvent onFired;

  bool ready() const;
  // A shot along the muzzle's forward.
  void fire();
  // A shot along direction (a zero direction: the muzzle's forward); true when it left.
  bool fireAlong(eng::Vec3 direction);
  int shotsFired() const { return shots_; }

 private:
  float lastShot_ = -1e9f;
  int shots_ = 0;
};

}  // namespace services::controller
