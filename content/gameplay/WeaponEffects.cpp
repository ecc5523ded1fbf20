/*
 * Builds the weapons' effect objects from simple shapes and components. Each builder fills in an
 * empty root, and registerWeaponEffects() ties the builders to their prefab names. Code elsewhere
 * creates the effects by name, as blastAt() does with the blast, so registration has to come
 * before the first effect is wanted.
 */
#include "content/gameplay/WeaponEffects.h"

#include <cmath>
#include <string>

#include "content/gameplay/RocketFlight.h"
#include "content/kit/Shapes.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animation.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralClips.h"
#include "game/gameplay/DisableMe.h"
#include "game/gameplay/HitParticles_Enabler.h"
#include "game/gameplay/ShellRemover_Handler.h"
#include "game/gameplay/TrailEffectManager.h"
#include "services/kit/TrailRenderer.h"

namespace content {
namespace {

using eng::Color;
using eng::SceneObject;
using eng::Vec3;

// The shell's body is left non-kinematic, with a little drag to slow it after it is thrown out.
void buildShell(SceneObject& root) {
  auto* body = root.addComponent<eng::Rigidbody>();
  body->mass = 1;
  body->drag = 0.5f;
  auto* box = root.addComponent<eng::BoxCollider>();
  box->size = {0.06f, 0.12f, 0.06f};
  kit::part(&root, "Case", {}, {0.05f, 0.06f, 0.05f}, {0.9f, 0.72f, 0.2f, 1}, eng::MeshKind::Cylinder, false);
  root.addComponent<gb::ShellRemover_Handler>();
}

// A glowing ball that swells over its life (the template's scale times 1 + amount at the peak).
void flash(SceneObject& root, float size, Color colour, float amount, float period) {
  SceneObject* ball = kit::part(&root, "Flash", {}, {size, size, size}, colour, eng::MeshKind::Sphere, true);
  auto* anim = ball->addComponent<eng::Animation>();
  // The pulse is based on the ball's own scale, so the same amount swells a large flash by more
  // than a small one.
  anim->addClip(eng::clips::pulse("burst", ball->transform().localScale, amount, period));
  anim->clip = "burst";
  root.addComponent<gb::HitParticles_Enabler>();
}

void buildHitSpark(SceneObject& root) { flash(root, 0.3f, {1, 0.8f, 0.3f, 1}, 0.5f, 0.3f); }

// Only the ball made by flash() is animated; the core and the smoke keep their size. flash() also
// adds the component that ends the effect, so it must not be added again here.
void buildBlast(SceneObject& root) {
  flash(root, 1.3f, {1, 0.5f, 0.1f, 1}, 0.5f, 0.6f);
  kit::part(&root, "Core", {}, {0.7f, 0.7f, 0.7f}, {1, 0.92f, 0.55f, 1}, eng::MeshKind::Sphere, true);
  // Smoke left where it burst.
  for (int i = 0; i < 3; ++i) {
    // 2.1 rad is about 120 degrees, which spreads the three puffs evenly round the centre while
    // they climb through heights 0.4, 0.65 and 0.9.
    const float a = 2.1f * static_cast<float>(i);
    kit::part(&root, "Smoke" + std::to_string(i + 1),
              {std::cos(a) * 0.6f, 0.4f + 0.25f * i, std::sin(a) * 0.6f}, {0.55f, 0.55f, 0.55f},
              {0.45f, 0.43f, 0.42f, 1}, eng::MeshKind::Sphere, false);
  }
}

void buildRocket(SceneObject& root) {
  // Guard::onTriggerEnter() compares this tag to tell a rocket from other contacts; without it a
  // guard would take no rocket damage.
  root.tag = RocketFlight::kRocketTag;
  auto* body = root.addComponent<eng::Rigidbody>();
  // RocketFlight::update() sets the position itself, so forces and gravity must not move the body
  // as well.
  body->isKinematic = true;
  body->useGravity = false;
  auto* sphere = root.addComponent<eng::SphereCollider>();
  // As a trigger the sphere reports contacts to RocketFlight::onTriggerEnter() without pushing
  // what it touches.
  sphere->isTrigger = true;
  sphere->radius = 0.3f;
  root.addComponent<RocketFlight>();
  // Body along +Z: a cylinder lies along its Y axis, so it is turned over X.
  SceneObject* tube = kit::part(&root, "Tube", {}, {0.22f, 0.45f, 0.22f}, {0.85f, 0.86f, 0.9f, 1},
                                eng::MeshKind::Cylinder, false);
  tube->transform().localRotation = eng::Quat::euler(90, 0, 0);
  kit::part(&root, "Nose", {0, 0, 0.48f}, {0.22f, 0.22f, 0.3f}, {0.9f, 0.15f, 0.1f, 1}, eng::MeshKind::Sphere,
            false);
  kit::part(&root, "FinH", {0, 0, -0.35f}, {0.6f, 0.04f, 0.2f}, {0.9f, 0.15f, 0.1f, 1}, eng::MeshKind::Box,
            false);
  kit::part(&root, "FinV", {0, 0, -0.35f}, {0.04f, 0.6f, 0.2f}, {0.9f, 0.15f, 0.1f, 1}, eng::MeshKind::Box,
            false);
  // The trail hangs on this child at the tail, so it streams from behind the rocket and not from
  // its middle.
  SceneObject* exhaust = kit::part(&root, "Exhaust", {0, 0, -0.5f}, {0.2f, 0.2f, 0.2f}, {1, 0.7f, 0.2f, 1},
                                   eng::MeshKind::Sphere, true);
  auto* trail = exhaust->addComponent<services::kit::TrailRenderer>();
  trail->time = 0.35f;
  trail->startWidth = 0.35f;
  trail->endWidth = 0;
  trail->startColor = {1, 0.75f, 0.3f, 0.9f};
  trail->endColor = {0.5f, 0.5f, 0.5f, 0};
  exhaust->addComponent<gb::TrailEffectManager>();
  auto* lifetime = root.addComponent<gb::DisableMe>();
  lifetime->destroy = true;
  // At the default 26 m/s a rocket that strikes nothing covers about 78 m before it is removed.
  lifetime->time = 3;
}

}  // namespace

void registerWeaponEffects(eng::Runtime& runtime) {
  auto& r = runtime.resources();
  r.registerPrefab(kShellPrefab, buildShell);
  r.registerPrefab(kHitSparkPrefab, buildHitSpark);
  r.registerPrefab(kBlastPrefab, buildBlast);
  r.registerPrefab(kRocketPrefab, buildRocket);
}

}  // namespace content
