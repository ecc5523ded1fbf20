/*
 * Assembles a small playable scene in code and returns pointers to the parts that tests use.
 * Scenery comes first, then the player with its weapon effects, then the camera, and the controls
 * last, since each later step takes objects made by the earlier ones. The returned struct holds
 * plain pointers to scene objects and components.
 */
#include "services/touch/PlayerArena.h"

#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "services/controller/HitTarget.h"
#include "services/controller/PlayerBuilder.h"
#include "services/controller/PlayerWeapon.h"
#include "services/controller/ThirdPersonCamera.h"
#include "services/controller/ThirdPersonPlayer.h"

namespace gbtest {

using namespace services::controller;
namespace {

// The position is the middle of the box, so something standing on the ground needs half its height
// as y: Crate1 is 1.5 high and sits at 0.75.
eng::SceneObject* block(const std::string& name, eng::Vec3 centre, eng::Vec3 size, eng::Color colour) {
  eng::SceneObject* o = eng::SceneObject::create(name);
  o->transform().setPosition(centre);
  o->transform().localScale = size;
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->material.color = colour;
  o->addComponent<eng::BoxCollider>();
  return o;
}

// Packs a shape into a prefab without making an object yet. The look is captured by value because
// the build function runs after this call has returned.
eng::Prefab primitivePrefab(const char* name, eng::MeshKind mesh, eng::Vec3 scale, eng::Color colour,
                            bool glow) {
  auto t = std::make_shared<eng::Prefab::Template>();
  t->name = name;
  t->build = [mesh, scale, colour, glow](eng::SceneObject& root) {
    root.transform().localScale = scale;
    auto* r = root.addComponent<eng::MeshRenderer>();
    r->mesh = mesh;
    r->material.color = colour;
    if (glow) r->material.emission = colour;
  };
  return eng::Prefab(std::move(t));
}

void removeAfter(eng::SceneObject* o, float seconds) { eng::destroy(o, seconds); }

}  // namespace

PlayerArena buildPlayerArena(eng::Vec3 playerStart) {
  PlayerArena a;
  eng::SceneObject* sun = eng::SceneObject::create("Sun");
  sun->transform().setRotation(eng::Quat::euler(50, -30, 0));
  sun->addComponent<eng::Light>();

  // One unit thick and centred at -0.5, which puts the walking surface at y = 0.
  a.ground = block("Ground", {0, -0.5f, 0}, {80, 1, 80}, {0.35f, 0.55f, 0.3f, 1});
  block("Crate1", {4, 0.75f, 8}, {1.5f, 1.5f, 1.5f}, {0.6f, 0.45f, 0.25f, 1});
  block("Crate2", {-5, 1, 12}, {2, 2, 2}, {0.6f, 0.45f, 0.25f, 1});
  block("Wall", {0, 1.5f, 22}, {16, 3, 1}, {0.7f, 0.7f, 0.72f, 1});
  // Not rotated, so it is a flat step 0.5 high and not a slope.
  block("Ramp", {-12, 0.25f, 4}, {6, 0.5f, 6}, {0.5f, 0.5f, 0.55f, 1});
  // The only block given a Rigidbody here, so physics can push it around.
  eng::SceneObject* loose = block("LooseCrate", {-3, 0.5f, 5}, {1, 1, 1}, {0.8f, 0.6f, 0.2f, 1});
  loose->addComponent<eng::Rigidbody>()->mass = 20;
  // Placed relative to the start, 1.5 ahead along z, so it is in reach wherever the player begins.
  // Raised by 1, half its height, its foot is level with the start position.
  a.target = block("Target", playerStart + eng::Vec3{0, 1, 1.5f}, {0.6f, 2, 0.6f}, {0.9f, 0.2f, 0.2f, 1});
  a.target->addComponent<HitTarget>();

  PlayerOptions options;
  options.position = playerStart;
  options.shellPrefab = primitivePrefab("DemoShell", eng::MeshKind::Cylinder, {0.05f, 0.06f, 0.05f},
                                        {0.9f, 0.75f, 0.2f, 1}, false);
  options.hitSparkPrefab =
      primitivePrefab("DemoSpark", eng::MeshKind::Sphere, {0.25f, 0.25f, 0.25f}, {1, 0.8f, 0.3f, 1}, true);
  a.player = buildPlayer(options);
  // A player may come without a weapon; then there are no effects to remove.
  if (a.player->weapon) {
    a.player->weapon->onShellSpawned.addListener([](eng::SceneObject* o) { removeAfter(o, 0.5f); });
    a.player->weapon->onSparkSpawned.addListener([](eng::SceneObject* o) { removeAfter(o, 2); });
  }

  eng::SceneObject* cam = eng::SceneObject::create("PlayerCamera");
  // The tag makes this the main camera.
  cam->tag = eng::Camera::kMainTag;
  cam->addComponent<eng::Camera>();
  a.camera = cam->addComponent<ThirdPersonCamera>();
  // Linked both ways: the camera follows the player's object, and the player knows its camera.
  a.camera->target = &a.player->gameObject();
  a.player->camera = a.camera;

  a.controls = services::touch::buildTouchControls(a.player);
  return a;
}

}  // namespace gbtest
