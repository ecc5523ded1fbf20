/*
 * Turns plain plan records into live scene objects: each builder creates an object under the given
 * parent, numbers its name with the index, hangs drawn parts and colliders on it, and leaves the
 * behaviour to gameplay components it configures once. Nothing here runs per frame; later changes
 * come from those components and from event listeners wired up during the build. Bystanders,
 * drones and props take world positions directly, while the pieces on a route leg are placed by
 * interpolating between its two ends. The moving pieces carry kinematic bodies, so their
 * components move them rather than forces.
 */
#include "content/levels/SetPieces.h"

#include <cmath>
#include <string>

#include "content/gameplay/Guard.h"
#include "content/gameplay/PulseHazard.h"
#include "content/gameplay/RocketFlight.h"
#include "content/gameplay/Sparks.h"
#include "content/gameplay/Sweeper.h"
#include "content/kit/Shapes.h"
#include "content/kit/Textures.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animation.h"
#include "engine/render/ProceduralClips.h"
#include "game/gameplay/CustomEvents.h"
#include "game/gameplay/CutSceneCollision.h"
#include "game/gameplay/DisableObject.h"
#include "game/gameplay/HideObject.h"
#include "game/gameplay/LEvelFail.h"
#include "game/gameplay/MoveTowards.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/Rotate.h"
#include "game/gameplay/RotateObj.h"
#include "game/gameplay/TrailEffectManager.h"
#include "game/gameplay/WomanFalling.h"
#include "services/kit/Part.h"
#include "services/kit/TrailRenderer.h"

namespace content::levels {
namespace {

using eng::Color;
using eng::SceneObject;
using eng::Vec3;
using kit::child;
using kit::part;
using kit::trigger;

constexpr const char* kLadyTag = "lady";
// Used twice for drones: set on the drone itself and given to the end relays as the tag to react
// to. Both uses must stay the same constant, or the drone would never be turned round.
constexpr const char* kDroneTag = "Drone";
constexpr float kWalkSpeed = 1.4f;  // a passer-by's pace, metres per second

const Color kSkin{0.93f, 0.76f, 0.62f, 1};
const Color kHair{0.25f, 0.15f, 0.08f, 1};
const Color kSteel{0.72f, 0.74f, 0.78f, 1};
const Color kDark{0.16f, 0.17f, 0.2f, 1};

// A figure standing at its object's origin, facing +Z, about 1.7 m tall.
void figure(SceneObject* f, Color dress) {
  // Heights are measured from the soles: a leg 0.84 m tall centred at 0.42 runs from 0 to 0.84,
  // and the dress starts at 0.74, overlapping it so that no gap shows at the hip.
  part(f, "LegL", {-0.12f, 0.42f, 0}, {0.14f, 0.84f, 0.16f}, kDark);
  part(f, "LegR", {0.12f, 0.42f, 0}, {0.14f, 0.84f, 0.16f}, kDark);
  part(f, "Dress", {0, 1.05f, 0}, {0.5f, 0.62f, 0.32f}, dress);
  // A reflective band, so passers-by read at dusk and at night too.
  part(f, "Band", {0, 0.95f, 0}, {0.52f, 0.07f, 0.34f}, {0.85f, 1, 0.35f, 1}, eng::MeshKind::Box, true);
  part(f, "ArmL", {-0.33f, 1.08f, 0}, {0.1f, 0.55f, 0.12f}, kSkin);
  part(f, "ArmR", {0.33f, 1.08f, 0}, {0.1f, 0.55f, 0.12f}, kSkin);
  part(f, "Head", {0, 1.55f, 0}, {0.26f, 0.28f, 0.26f}, kSkin, eng::MeshKind::Sphere);
  part(f, "Hair", {0, 1.62f, -0.05f}, {0.29f, 0.22f, 0.26f}, kHair, eng::MeshKind::Sphere);
  auto* body = f->addComponent<eng::CapsuleCollider>();
  body->radius = 0.3f;
  body->height = 1.7f;
  // Half the height, so the capsule stands on the origin and spans 0 to 1.7 m like the drawn
  // figure. Change the height and this has to change with it.
  body->center = {0, 0.85f, 0};
  auto* anim = f->addComponent<eng::Animation>();
  // The clip names are a contract: "idle" is selected below as the starting clip, and
  // buildBystander plays "walk" by name when the cue fires.
  anim->addClip(eng::clips::bob("idle", {}, 0.015f, 2.2f));
  anim->addClip(eng::clips::bob("walk", {}, 0.05f, 0.45f));
  anim->addClip(eng::clips::fall("falling", {}, eng::Quat::identity(), 0.9f, Vec3::right(), 0));
  anim->clip = "idle";
}

// One turning point of a drone's shuttle: a trigger cube 1.5 m on each side, centred on the point.
// The caller uses the returned object both as a movement target and as the holder of the relay.
SceneObject* endpoint(SceneObject* group, const std::string& name, Vec3 at) {
  SceneObject* e = child(group, name, at);
  trigger(e, {1.5f, 1.5f, 1.5f}, {});
  return e;
}

}  // namespace

// Splits the passer-by into a root that travels and a figure that is animated, so walking and
// clips do not fight over one transform. The fall kind then decides the rest: OnItsOwn ends early
// and ignores the manhole and cue positions, while IntoManhole ignores the heading.
void buildBystander(SceneObject* group, const Bystander& b, int index) {
  const std::string n = std::to_string(index);
  SceneObject* root = child(group, "Bystander" + n, b.position);
  auto* body = root->addComponent<eng::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  SceneObject* f = SceneObject::create("Figure", root);
  f->tag = kLadyTag;
  figure(f, b.dress);
  if (b.fall == Bystander::Fall::OnItsOwn) {
    root->transform().setRotation(eng::Quat::euler(0, b.heading, 0));
    f->addComponent<gb::WomanFalling>();
    return;
  }
  // She faces the manhole and walks to it once the robot passes the cue.
  root->transform().setRotation(eng::Quat::euler(0, kit::yawOf(b.manhole - b.position), 0));
  // Parented to the group rather than to her root: as a child of the root, the hole would move
  // along with her and she could never reach it.
  SceneObject* hole = child(group, "Manhole" + n, b.manhole);
  part(hole, "Rim", {0, 0.02f, 0}, {1.3f, 0.02f, 1.3f}, {0.3f, 0.3f, 0.32f, 1}, eng::MeshKind::Cylinder);
  // Centred 1 cm higher than the rim disc and equally thick, so the dark opening lies visibly on
  // top instead of flickering in the same plane.
  part(hole, "Shaft", {0, 0.03f, 0}, {1.05f, 0.02f, 1.05f}, {0.02f, 0.02f, 0.02f, 1},
       eng::MeshKind::Cylinder);
  part(hole, "Cover", {0.9f, 0.04f, 0.3f}, {1, 0.03f, 1}, {0.35f, 0.33f, 0.3f, 1}, eng::MeshKind::Cylinder);
  // Centred 1 m up with a height of 2 m, the box spans ground to head height above the hole, where
  // the walking figure's capsule enters it.
  trigger(hole, {1.2f, 2, 1.2f}, {0, 1, 0});
  hole->addComponent<gb::CutSceneCollision>();
  auto* walk = root->addComponent<gb::MoveTowards>();
  walk->target = hole;
  // Zero speed is what makes her wait. The target is already set, so the cue only has to raise the
  // speed to start the walk.
  walk->speed = 0;
  SceneObject* cue = child(group, "Cue" + n, b.cue);
  // The cue is not rotated here, so its 10 m side lies along X and its 3 m side along Z. Raised by
  // half its height, the box covers 0 to 3 m above the ground.
  trigger(cue, {10, 3, 3}, {0, 1.5f, 0});
  auto* relay = cue->addComponent<gb::DisableObject>();
  relay->DisableOrNot = false;  // waits for the robot however long it takes
  relay->TriggerEnterEvent.add(walk, &gb::MoveTowards::ChangeSpeed, kWalkSpeed);
  // A second listener on the same event, because changing the speed moves the root but does not
  // choose the figure's clip. The animation is looked up when the event fires, and nothing happens
  // if it has none.
  relay->TriggerEnterEvent.add(f, [f] {
    if (auto* a = f->getComponent<eng::Animation>()) a->play("walk");
  });
}

// The drone starts at end A, turned towards B and with B as its target. Entering B's trigger makes
// A the target, and entering A's makes it B again, so the shuttle repeats without a timer.
// Starting inside A's trigger does no harm, since that relay would only set the target it already
// has.
void buildDrone(SceneObject* group, const Drone& d, int index, Color light) {
  const std::string n = std::to_string(index);
  // The plan gives ground points, so both ends and the start are lifted by the same amount. With a
  // height of 8, a ground point (0, 0, 30) becomes (0, 8, 30), and the flight between two
  // ground-level ends stays level.
  const Vec3 up{0, d.height, 0};
  SceneObject* a = endpoint(group, "EndA" + n, d.from + up);
  SceneObject* b = endpoint(group, "EndB" + n, d.to + up);
  SceneObject* drone = child(group, "Drone" + n, d.from + up);
  drone->tag = kDroneTag;
  drone->transform().setRotation(eng::Quat::euler(0, kit::yawOf(d.to - d.from), 0));
  auto* body = drone->addComponent<eng::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* box = drone->addComponent<eng::BoxCollider>();
  // Wider than the 0.9 m hull so that it takes in the rotor centres, which sit 0.7 m out on each
  // axis. This is also the shape that meets the triggers at the ends.
  box->size = {1.6f, 0.5f, 1.6f};
  auto* mover = drone->addComponent<gb::MoveTowards>();
  mover->target = b;
  mover->speed = d.speed;
  // Each end sends the drone back to the other.
  for (auto [end, other] : {std::pair{a, b}, std::pair{b, a}}) {
    auto* relay = end->addComponent<gb::CustomEvents>();
    relay->TriggerTagToDetect = kDroneTag;
    relay->TriggerEnterEvent.add(mover, &gb::MoveTowards::ChangeTarget, other);
  }
  part(drone, "Hull", {}, {0.9f, 0.3f, 0.9f}, kSteel);
  part(drone, "Parcel", {0, -0.35f, 0}, {0.5f, 0.4f, 0.5f}, {0.75f, 0.55f, 0.3f, 1});
  int i = 0;
  for (Vec3 at :
       {Vec3{-0.7f, 0.2f, -0.7f}, Vec3{0.7f, 0.2f, -0.7f}, Vec3{-0.7f, 0.2f, 0.7f}, Vec3{0.7f, 0.2f, 0.7f}}) {
    // The counter is raised here, before the rotor below reads it, so an arm and its rotor share a
    // number from 1 to 4. The arm's centre lies halfway out to the rotor.
    part(drone, "Arm" + std::to_string(++i), at * 0.5f, {0.9f, 0.06f, 0.08f}, kDark)
        ->transform()
        .localRotation = eng::Quat::euler(0, at.x * at.z > 0 ? 45.0f : -45.0f, 0);
    SceneObject* rotor = part(drone, "Rotor" + std::to_string(i), at, {0.7f, 0.02f, 0.08f}, kDark);
    auto* spin = rotor->addComponent<gb::RotateObj>();
    spin->rotateDirection = gb::RotateObj::RotateDirection::RotateY;
    // Following the order of the list, rotors 1 and 3 are on the left and 2 and 4 on the right, so
    // the two sides spin in opposite directions.
    spin->Speed = i % 2 ? 900.0f : -900.0f;
  }
  SceneObject* tail =
      part(drone, "TailLight", {0, 0, -0.5f}, {0.15f, 0.15f, 0.15f}, light, eng::MeshKind::Sphere, true);
  auto* trail = tail->addComponent<services::kit::TrailRenderer>();
  trail->time = 0.6f;
  trail->startWidth = 0.2f;
  trail->startColor = light;
  // Keeps the light's own colour and drops only alpha to 0, so the trail fades out without
  // shifting towards another hue.
  trail->endColor = {light.r, light.g, light.b, 0};
  tail->addComponent<gb::TrailEffectManager>();
}

// The heading means something different for each kind: it turns the whole windmill, sets only the
// starting yaw of the radar's dish, and is ignored for the globe.
void buildProp(SceneObject* group, const Prop& p, int index) {
  const std::string n = std::to_string(index);
  switch (p.kind) {
    case Prop::Kind::Windmill: {
      SceneObject* w = child(group, "Windmill" + n, p.position);
      w->transform().setRotation(eng::Quat::euler(0, p.heading, 0));
      part(w, "Mast", {0, 6, 0}, {0.5f, 6, 0.5f}, {0.92f, 0.93f, 0.95f, 1}, eng::MeshKind::Cylinder);
      auto* solid = w->addComponent<eng::BoxCollider>();
      // Only the mast is solid, from 0 to 12 m. The blades reach 5.1 m from a hub 12.2 m up, so
      // their lowest point is about 7.1 m and passes well above anyone on the ground.
      solid->size = {0.6f, 12, 0.6f};
      solid->center = {0, 6, 0};
      part(w, "Nacelle", {0, 12.2f, 0.2f}, {0.7f, 0.7f, 1.6f}, {0.92f, 0.93f, 0.95f, 1});
      // An empty pivot on the nacelle's axis, so that one RotateObj turns hub and blades together
      // while the mast stays still. At 1.1 m forward it clears the nacelle, whose front face is at
      // 1.0 m.
      SceneObject* rotor = SceneObject::create("Rotor", w);
      rotor->transform().localPosition = {0, 12.2f, 1.1f};
      for (int k = 0; k < 3; ++k) {
        SceneObject* arm = SceneObject::create("Arm" + std::to_string(k + 1), rotor);
        // Gives 0, 120 and 240 degrees. The blade is pushed out along the arm's own Y axis, so
        // turning the arm swings the blade to its place around the hub.
        arm->transform().localRotation = eng::Quat::euler(0, 0, 120.0f * k);
        part(arm, "Blade", {0, 2.6f, 0}, {0.35f, 5, 0.08f}, {0.97f, 0.97f, 0.97f, 1});
      }
      part(rotor, "Hub", {}, {0.5f, 0.5f, 0.5f}, {0.8f, 0.2f, 0.15f, 1}, eng::MeshKind::Sphere);
      auto* turn = rotor->addComponent<gb::RotateObj>();
      turn->rotateDirection = gb::RotateObj::RotateDirection::RotateZ;
      turn->Speed = 45;
      break;
    }
    case Prop::Kind::Radar: {
      SceneObject* r = child(group, "Radar" + n, p.position);
      part(r, "Mast", {0, 4, 0}, {0.3f, 4, 0.3f}, kSteel, eng::MeshKind::Cylinder);
      auto* solid = r->addComponent<eng::BoxCollider>();
      solid->size = {0.6f, 8, 0.6f};
      solid->center = {0, 4, 0};
      // The dish has its own object so that Rotate spins the reflector and beacon but leaves the
      // mast and its collider alone. The 20 degree pitch tilts it from the upright.
      SceneObject* dish = SceneObject::create("Dish", r);
      dish->transform().localPosition = {0, 8.2f, 0};
      dish->transform().localRotation = eng::Quat::euler(20, p.heading, 0);
      part(dish, "Reflector", {0, 0, 0.3f}, {2.4f, 1.2f, 0.12f}, {0.85f, 0.87f, 0.9f, 1});
      part(dish, "Beacon", {0, 0.75f, 0.3f}, {0.2f, 0.2f, 0.2f}, {1, 0.15f, 0.1f, 1}, eng::MeshKind::Sphere,
           true);
      dish->addComponent<gb::Rotate>();
      break;
    }
    case Prop::Kind::Globe: {
      SceneObject* g = child(group, "Globe" + n, p.position);
      part(g, "Pedestal", {0, 0.5f, 0}, {1.6f, 1, 1.6f}, {0.55f, 0.55f, 0.58f, 1}, eng::MeshKind::Cylinder);
      auto* base = g->addComponent<eng::BoxCollider>();
      base->size = {1.6f, 1, 1.6f};
      base->center = {0, 0.5f, 0};
      // Takes a world position although its parent is the pedestal, hence the prop's position is
      // added again. The centre at 2.3 m less a radius of 1.2 m leaves the ball 0.1 m above the
      // top of the pedestal's collider.
      SceneObject* ball = child(g, "Ball", p.position + Vec3{0, 2.3f, 0});
      ball->transform().localScale = {2.4f, 2.4f, 2.4f};
      kit::paint(ball, eng::MeshKind::Sphere, {0.2f, 0.45f, 0.8f, 1});
      // Sizes on the ball are fractions of its 2.4 m scale: 1.02 comes to about 2.45 m, so the
      // bands stand out roughly 2 cm from the surface.
      part(ball, "Equator", {}, {1.02f, 0.06f, 1.02f}, {0.95f, 0.8f, 0.2f, 1}, eng::MeshKind::Cylinder);
      part(ball, "Meridian", {}, {0.06f, 1.02f, 1.02f}, {0.95f, 0.8f, 0.2f, 1});
      part(ball, "LandA", {0.3f, 0.25f, 0.3f}, {0.35f, 0.3f, 0.3f}, {0.3f, 0.7f, 0.3f, 1},
           eng::MeshKind::Sphere);
      part(ball, "LandB", {-0.32f, -0.1f, 0.25f}, {0.3f, 0.35f, 0.3f}, {0.3f, 0.7f, 0.3f, 1},
           eng::MeshKind::Sphere);
      auto* sphere = ball->addComponent<eng::SphereCollider>();
      // A local radius, multiplied by the 2.4 scale to give 1.2 m, which matches the drawn sphere.
      // Writing the size in metres here would make the collider far too large.
      sphere->radius = 0.5f;
      auto* body = ball->addComponent<eng::Rigidbody>();
      body->mass = 5;
      body->useGravity = false;
      body->angularDrag = 0.6f;
      // With its position frozen and gravity off, the body can only rotate, so it stays over the
      // pedestal however hard it is driven. Angular drag is what slows the spin down.
      body->constraints = eng::RigidbodyConstraints::FreezePosition;
      auto* roll = ball->addComponent<gb::PlayerController>();
      roll->Speed = 300;
      break;
    }
  }
}

// Builds the wall and its rubble together as two siblings under one block, and switches from one
// to the other when a rocket arrives. They must stay siblings: rubble placed under the wall would
// vanish along with it.
SceneObject* buildRoadblock(SceneObject* stretch, Vec3 a, Vec3 b, float t, int index, Color stripe) {
  SceneObject* block = child(stretch, "Roadblock" + std::to_string(index), a + (b - a) * t);
  block->transform().setRotation(eng::Quat::euler(0, kit::yawOf(b - a), 0));
  SceneObject* wall = SceneObject::create(kRoadblockWall, block);
  auto* solid = wall->addComponent<eng::BoxCollider>();
  solid->size = {kRoadblockWidth, 2.2f, 0.6f};
  solid->center = {0, 1.1f, 0};
  for (int k = 0; k < 5; ++k) {
    // Panel centres fall at -2.4, -1.2, 0, 1.2 and 2.4, and at 1.2 m wide they fill the 6 m wall
    // from -3 to 3 exactly. A new width needs a new panel count or panel size.
    const float x = -kRoadblockWidth / 2 + 0.6f + 1.2f * k;
    // Striped in the hazard colour and white; the coloured bands glow, so the barrier reads at
    // dusk and at night too.
    kit::textured(part(wall, "Panel" + std::to_string(k + 1), {x, 1.1f, 0}, {1.2f, 2.2f, 0.6f}, stripe,
                       eng::MeshKind::Box, true),
                  kit::kBarrierStripes);
  }
  for (float x : {-kRoadblockWidth / 2, kRoadblockWidth / 2})
    part(wall, "Lamp", {x, 2.45f, 0}, {0.3f, 0.3f, 0.3f}, {1, 0.55f, 0.05f, 1}, eng::MeshKind::Sphere, true);
  SceneObject* rubble = SceneObject::create("Rubble", block);
  for (int k = 0; k < 6; ++k) {
    const float x = -kRoadblockWidth / 2 + 0.5f + 1.0f * k;
    // Depth cycles through -0.5, 0 and 0.5 and the yaw grows by 25 degrees per chunk, which gives
    // a scattered look that is the same on each build. Even chunks keep the glowing stripes of the
    // wall, odd ones are plain grey.
    SceneObject* chunk =
        part(rubble, "Chunk" + std::to_string(k + 1), {x, 0.15f, (k % 3 - 1) * 0.5f}, {0.7f, 0.3f, 0.5f},
             k % 2 ? Color{0.6f, 0.6f, 0.6f, 1} : stripe, eng::MeshKind::Box, k % 2 == 0);
    chunk->transform().localRotation = eng::Quat::euler(0, 25.0f * k, 0);
    if (k % 2 == 0) kit::textured(chunk, kit::kBarrierStripes);
  }
  // Fully built but inactive, so that the rocket's contact only has to switch it on.
  rubble->setActive(false);
  // A rocket's contact brings the wall down and leaves the rubble.
  auto* relay = wall->addComponent<gb::CustomEvents>();
  relay->TriggerTagToDetect = RocketFlight::kRocketTag;
  relay->TriggerEnterEvent.add(rubble, [rubble] { rubble->setActive(true); });
  // HideObject is added to the wall, the object that also carries this relay, and its listener is
  // registered after the one that reveals the rubble.
  relay->TriggerEnterEvent.add(wall->addComponent<gb::HideObject>(), &gb::HideObject::Hide);
  return block;
}

namespace {

// The point at fraction t of a→b and the leg's direction and right on the ground.
struct Across {
  Vec3 at, along, right;
};

// The position keeps the leg's slope, but the directions are flattened so that pieces stand
// upright and shuttle level. For a = (0, 0, 0), b = (0, 0, 40) and t = 0.25 it gives at (0, 0,
// 10), along (0, 0, 1) and right (1, 0, 0). A leg with under 1 mm of horizontal length falls back
// to +Z, which avoids normalising a zero vector. The fraction is not clamped.
Across across(Vec3 a, Vec3 b, float t) {
  Vec3 d = b - a;
  d.y = 0;
  const Vec3 along = d.magnitude() > 1e-3f ? d.normalized() : Vec3{0, 0, 1};
  return {a + (b - a) * t, along, Vec3{along.z, 0, -along.x}};
}

// Hands the same object back so that the call can wrap its creation in one expression.
SceneObject* kinematic(SceneObject* o) {
  auto* body = o->addComponent<eng::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  return o;
}

}  // namespace

// The bar lies across the road and shuttles along its own length. The component gets its end
// points in world space, so they do not depend on the bar's rotation or parent.
SceneObject* buildSweep(SceneObject* stretch, Vec3 a, Vec3 b, const Sweep& s, int index, Color stripe,
                        float phase) {
  const Across x = across(a, b, s.t);
  SceneObject* bar = kinematic(child(stretch, "Sweeper" + std::to_string(index), x.at));
  bar->transform().setRotation(eng::Quat::euler(0, kit::yawOf(x.along), 0));
  auto* solid = bar->addComponent<eng::BoxCollider>();
  solid->size = {2.4f, 1.1f, 0.8f};
  solid->center = {0, 0.55f, 0};
  // Striped in the hazard colour and near-black, the coloured bands glowing.
  for (int k = 0; k < 4; ++k)
    kit::textured(part(bar, "Stripe" + std::to_string(k + 1), {-0.9f + 0.6f * k, 0.55f, 0},
                       {0.6f, 1.1f, 0.8f}, stripe, eng::MeshKind::Box, true),
                  kit::kHazardStripes);
  part(bar, "Beacon", {0, 1.25f, 0}, {0.3f, 0.3f, 0.3f}, {1, 0.55f, 0.05f, 1}, eng::MeshKind::Sphere, true);
  part(bar, "BeaconPost", {0, 1.13f, 0}, {0.12f, 0.1f, 0.12f}, kDark);
  bar->addComponent<gb::LEvelFail>();
  auto* sweep = bar->addComponent<Sweeper>();
  // Two wheels it rolls on, one at each end, axles along the road (it runs across it).
  for (float end : {-1.0f, 1.0f}) {
    // The wheel itself stays unrotated, and only the tyre inside it is tipped by 90 degrees to lay
    // the cylinder's axis along the road. That leaves the wheel a plain axis to roll about, and
    // the spoke makes the turning visible.
    SceneObject* wheel = SceneObject::create(end < 0 ? "WheelL" : "WheelR", bar);
    wheel->transform().localPosition = {end * 0.95f, 0.2f, 0};
    SceneObject* tyre = part(wheel, "Tyre", {0, 0, 0}, {0.4f, 0.46f, 0.4f}, kDark, eng::MeshKind::Cylinder);
    tyre->transform().localRotation = eng::Quat::euler(90, 0, 0);
    part(wheel, "Spoke", {0, 0, 0}, {0.36f, 0.07f, 0.98f}, kSteel);
    sweep->wheels.emplace_back(wheel);
  }
  // These are limits for the bar's centre. With a reach of 7 m and a bar 2.4 m wide, its outer
  // edge gets to 8.2 m from the centre line.
  sweep->from = x.at - x.right * kAcrossHalf;
  sweep->to = x.at + x.right * kAcrossHalf;
  sweep->speed = s.speed;
  sweep->phase = phase;
  return bar;
}

// Separates what stays from what pulses: cable and posts hang on the root, while collider, glow,
// sparks and the failing contact all hang on Live. Switching that one child therefore changes
// looks and danger together.
SceneObject* buildLiveWire(SceneObject* stretch, Vec3 a, Vec3 b, const LiveWire& w, int index, Color glow,
                           float phase) {
  const Across x = across(a, b, w.t);
  SceneObject* wire = child(stretch, "LiveWire" + std::to_string(index), x.at);
  wire->transform().setRotation(eng::Quat::euler(0, kit::yawOf(x.along), 0));
  // Twice the 7 m reach plus 1 m more at each side makes 16 m, which puts the posts at -8 and 8.
  const float span = 2 * kAcrossHalf + 2;
  part(wire, "Cable", {0, 0.08f, 0}, {span, 0.12f, 0.16f}, kDark);
  for (float end : {-span / 2, span / 2}) part(wire, "Post", {end, 0.4f, 0}, {0.3f, 0.8f, 0.3f}, kSteel);
  SceneObject* live = SceneObject::create("Live", wire);
  auto* solid = live->addComponent<eng::BoxCollider>();
  solid->size = {span, 0.3f, 0.9f};
  solid->center = {0, 0.15f, 0};
  part(live, "Glow", {0, 0.1f, 0}, {span, 0.18f, 0.3f}, glow, eng::MeshKind::Box, true);
  // Divides the span into seven equal cells and puts a spark in the middle of each: the first is
  // at about -6.86, the fourth at 0 and the last at 6.86. Heights alternate between 0.3 and 0.4 m.
  for (int k = 0; k < 7; ++k)
    part(live, "Spark" + std::to_string(k + 1), {-span / 2 + span * (k + 0.5f) / 7, 0.3f + 0.1f * (k % 2), 0},
         {0.28f, 0.28f, 0.28f}, {1, 1, 0.6f, 1}, eng::MeshKind::Sphere, true);
  live->addComponent<gb::LEvelFail>();
  live->addComponent<Sparks>();
  // Sits on the root and not on Live, so the timer is not on the object it switches off. With the
  // default times a full cycle lasts 3.5 s.
  auto* pulse = wire->addComponent<PulseHazard>();
  pulse->live = live;
  pulse->onTime = w.on;
  pulse->offTime = w.off;
  pulse->phase = phase;
  return wire;
}

// The guard is one solid box with a drawn body around it, plus limb pivots handed to the Guard
// component. As it faces back along the leg, its own right is the road's left, so the patrol ends
// are taken from the road's direction rather than from the guard's axes.
SceneObject* buildPatrol(SceneObject* stretch, Vec3 a, Vec3 b, const Patrol& g, int index, Color eye,
                         float phase) {
  const Across x = across(a, b, g.t);
  SceneObject* guard = kinematic(child(stretch, "Guard" + std::to_string(index), x.at));
  guard->transform().setRotation(eng::Quat::euler(0, kit::yawOf(x.along * -1), 0));  // facing the player
  auto* solid = guard->addComponent<eng::BoxCollider>();
  solid->size = {1.4f, 2.1f, 1.0f};
  solid->center = {0, 1.05f, 0};
  // Gunmetal and red, broad and horned: an opponent, not another of the player's kind.
  const Color armour{0.24f, 0.25f, 0.29f, 1};
  const Color plate{0.55f, 0.12f, 0.1f, 1};
  // Limbs are placed by their joints: a leg 0.9 m long hung at 0.9 m reaches the ground. Feet,
  // pauldrons and fists are attached to these pivots so that they swing with the limb.
  SceneObject* legL = services::kit::limb(guard, "LegL", {-0.3f, 0.9f, 0}, {0.35f, 0.9f, 0.4f}, kDark);
  SceneObject* legR = services::kit::limb(guard, "LegR", {0.3f, 0.9f, 0}, {0.35f, 0.9f, 0.4f}, kDark);
  for (SceneObject* leg : {legL, legR}) part(leg, "Foot", {0, -0.86f, 0.08f}, {0.42f, 0.12f, 0.56f}, armour);
  part(guard, "Torso", {0, 1.3f, 0}, {1.2f, 0.9f, 0.7f}, armour);
  part(guard, "Core", {0, 1.4f, 0.36f}, {0.4f, 0.25f, 0.02f}, eye, eng::MeshKind::Box, true);
  SceneObject* armL = services::kit::limb(guard, "ArmL", {-0.8f, 1.62f, 0.1f}, {0.3f, 0.85f, 0.35f}, armour);
  SceneObject* armR = services::kit::limb(guard, "ArmR", {0.8f, 1.62f, 0.1f}, {0.3f, 0.85f, 0.35f}, armour);
  for (SceneObject* arm : {armL, armR}) {
    part(arm, "Pauldron", {0, 0.05f, 0}, {0.5f, 0.28f, 0.5f}, plate);
    part(arm, "Fist", {0, -0.92f, 0}, {0.38f, 0.3f, 0.38f}, kDark);
  }
  SceneObject* head = part(guard, "Head", {0, 1.95f, 0}, {0.55f, 0.4f, 0.5f}, kDark);
  // Offsets and sizes here are fractions of the head's own dimensions: 0.73 of 0.55 m is an eye
  // about 0.4 m wide, and its front stands about 2 cm out of the face.
  part(head, "Eye", {0, 0.05f, 0.48f}, {0.73f, 0.25f, 0.12f}, eye, eng::MeshKind::Box, true);
  for (float side : {-1.0f, 1.0f})
    part(head, side < 0 ? "HornL" : "HornR", {side * 0.42f, 0.7f, 0}, {0.14f, 0.6f, 0.2f}, plate);
  auto* g2 = guard->addComponent<Guard>();
  // The 0.7 m taken off is half the collider's 1.4 m width. The centre stops at 6.3 m, so the
  // guard's side, not its middle, reaches the 7 m limit; widening the box means changing this too.
  g2->from = x.at - x.right * (kAcrossHalf - 0.7f);
  g2->to = x.at + x.right * (kAcrossHalf - 0.7f);
  g2->health = g.health;
  g2->rocketDamage = g.rocketDamage;
  g2->phase = phase;
  g2->armL = armL;
  g2->armR = armR;
  g2->legL = legL;
  g2->legR = legR;
  return guard;
}

}  // namespace content::levels
