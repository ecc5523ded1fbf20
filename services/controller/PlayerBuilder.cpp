/*
 * Builds both forms of the player side by side under one root with a single rigidbody, then gives
 * a ThirdPersonPlayer the references it needs to switch between them. The robot's motion is a set
 * of clips computed from sines, which find the limbs by name each time they are sampled. The root
 * stays inactive until the last field is set, because the player reads its start mode as it wakes.
 */
#include "services/controller/PlayerBuilder.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "services/controller/CarLook.h"
#include "services/controller/PlayerWeapon.h"
#include "services/kit/Part.h"

namespace services::controller {
namespace {

constexpr float kTau = 6.2831853f;

using services::kit::part;

using services::kit::limb;

// Replaces the limb's whole local rotation, so a limb turns about X alone and any other rest
// rotation would be lost. A name that is not found is skipped.
void swing(eng::SceneObject& robot, const char* name, float degreesX) {
  if (eng::SceneObject* o = robot.findChild(name))
    o->transform().localRotation = eng::Quat::euler(degreesX, 0, 0);
}

// Angles are in degrees from hanging straight down; negative swings the limb forward, so -90
// points an arm straight ahead.
void pose(eng::SceneObject& robot, float armL, float armR, float legL, float legR) {
  swing(robot, "ArmL", armL);
  swing(robot, "ArmR", armR);
  swing(robot, "LegL", legL);
  swing(robot, "LegR", legR);
}

eng::AnimationClip clip(const char* name, float length, eng::WrapMode wrap,
                        std::function<void(eng::SceneObject&, float)> sample) {
  eng::AnimationClip c;
  c.name = name;
  c.length = length;
  c.wrapMode = wrap;
  c.sample = std::move(sample);
  return c;
}

// Each loop divides t by the same number it gives as its length, so the sine ends where it began
// and the loop shows no jump. Change the two together.
void addClips(eng::Animation& anim) {
  anim.addClip(clip("idle", 2, eng::WrapMode::Loop, [](eng::SceneObject& o, float t) {
    const float s = std::sin(t / 2 * kTau);
    pose(o, 4 * s, -4 * s, 0, 0);
  }));
  // Arms and legs swing in opposition: at t = 0.2 the sine is 1, so ArmL is 30 back and LegL 35
  // forward, while ArmR is 30 forward and LegR 35 back.
  anim.addClip(clip("walk", 0.8f, eng::WrapMode::Loop, [](eng::SceneObject& o, float t) {
    const float s = std::sin(t / 0.8f * kTau);
    pose(o, 30 * s, -30 * s, -35 * s, 35 * s);
  }));
  anim.addClip(clip("falling", 0.6f, eng::WrapMode::Loop, [](eng::SceneObject& o, float t) {
    const float s = std::sin(t / 0.6f * kTau);
    pose(o, -150 + 10 * s, -150 - 10 * s, -20 + 10 * s, 20 - 10 * s);
  }));
  // Half a sine: 0 at the start, full at 0.225 s with LegR at -85, and 0 again at 0.45 s, so the
  // strike leaves from and returns to the hanging pose. The punch works the same way over 0.35 s.
  anim.addClip(clip("kick", 0.45f, eng::WrapMode::Once, [](eng::SceneObject& o, float t) {
    const float k = std::sin(eng::math::clamp01(t / 0.45f) * kTau / 2);
    pose(o, 20 * k, -20 * k, 10 * k, -85 * k);
  }));
  anim.addClip(clip("punch", 0.35f, eng::WrapMode::Once, [](eng::SceneObject& o, float t) {
    const float k = std::sin(eng::math::clamp01(t / 0.35f) * kTau / 2);
    pose(o, 15 * k, -90 * k, 0, 0);
  }));
  anim.clip = "idle";
  anim.playAutomatically = true;
}

}  // namespace

ThirdPersonPlayer* buildPlayer(const PlayerOptions& options, eng::SceneObject* parent) {
  eng::SceneObject* root = eng::SceneObject::create(options.name, parent);
  root->setActive(false);  // wakes once complete, so the player starts with its fields in place
  root->transform().setPosition(options.position);
  root->transform().setRotation(eng::Quat::euler(0, options.heading, 0));

  auto* rb = root->addComponent<eng::Rigidbody>();
  rb->mass = 70;
  // ThirdPersonPlayer::fixedUpdate() writes the velocity each step and adds its own gravity, so
  // the engine's would count twice.
  rb->useGravity = false;
  // The rotation is set from the player's heading alone; collisions must not tip the body over.
  rb->constraints = eng::RigidbodyConstraints::FreezeRotation;

  eng::SceneObject* robotBody = eng::SceneObject::create("RobotBody", root);
  robotBody->tag = ThirdPersonPlayer::kRobotTag;
  auto* capsule = robotBody->addComponent<eng::CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->height = 1.8f;
  // The capsule spans 0.95 - 0.9 = 0.05 to 1.85 above the feet, a little clear of the ground that
  // the player's own probe holds the root on.
  capsule->center = {0, 0.95f, 0};

  eng::SceneObject* carBody = eng::SceneObject::create("CarBody", root);
  carBody->tag = ThirdPersonPlayer::kCarBodyTag;
  auto* box = carBody->addComponent<eng::BoxCollider>();
  box->size = {1.8f, 1.0f, 3.8f};
  // Spans 0.15 to 1.15 in height, on the same 1.8 by 3.8 footprint as the chassis that is drawn.
  box->center = {0, 0.65f, 0};

  // The robot: a car folded up. Its chest carries the car's lamps, its shins the
  // car's wheels; only the four limb pivots move (the clips below).
  const eng::Color body = options.robotColor;
  const eng::Color trim{0.9f, 0.9f, 0.92f, 1};
  const eng::Color dark{0.15f, 0.15f, 0.18f, 1};
  const eng::Color visor{1, 0.8f, 0.1f, 1};
  const eng::Color tyre{0.07f, 0.07f, 0.08f, 1};
  eng::SceneObject* robot = eng::SceneObject::create("Robot", root);
  part(robot, "Torso", eng::MeshKind::Box, {0, 1.2f, 0}, {0.8f, 0.8f, 0.45f}, body);
  for (float x : {-0.26f, 0.26f})
    part(robot, x < 0 ? "LampL" : "LampR", eng::MeshKind::Box, {x, 1.05f, 0.235f}, {0.16f, 0.1f, 0.03f},
         {1, 0.95f, 0.75f, 1}, true);
  part(robot, "Hips", eng::MeshKind::Box, {0, 0.84f, 0}, {0.62f, 0.16f, 0.36f}, dark);
  eng::SceneObject* head = part(robot, "Head", eng::MeshKind::Box, {0, 1.85f, 0}, {0.45f, 0.4f, 0.4f}, trim);
  // Children of the head are measured in its scaled frame: z = 0.5 is its front face, 0.5 * 0.4 =
  // 0.2 from its centre.
  part(head, "Visor", eng::MeshKind::Box, {0, 0.05f, 0.5f}, {0.8f, 0.3f, 0.1f}, visor, true);
  part(head, "Crest", eng::MeshKind::Box, {0, 0.58f, -0.05f}, {0.2f, 0.25f, 0.7f}, body);
  // The four limb names are those that pose() looks up; renaming one here would leave that limb
  // still.
  eng::SceneObject* armL = limb(robot, "ArmL", {-0.53f, 1.55f, 0}, {0.22f, 0.75f, 0.22f}, trim);
  eng::SceneObject* armR = limb(robot, "ArmR", {0.53f, 1.55f, 0}, {0.22f, 0.75f, 0.22f}, trim);
  eng::SceneObject* legL = limb(robot, "LegL", {-0.2f, 0.8f, 0}, {0.26f, 0.78f, 0.26f}, dark);
  eng::SceneObject* legR = limb(robot, "LegR", {0.2f, 0.8f, 0}, {0.26f, 0.78f, 0.26f}, dark);
  for (eng::SceneObject* arm : {armL, armR}) {
    // Mirrors the offsets: -1 on the left, 1 on the right.
    const float side = arm == armL ? -1.0f : 1.0f;
    part(arm, "Shoulder", eng::MeshKind::Box, {0.02f * side, 0.02f, 0}, {0.3f, 0.2f, 0.3f}, body);
    part(arm, "Fist", eng::MeshKind::Box, {0, -0.8f, 0}, {0.24f, 0.2f, 0.24f}, dark);
  }
  for (eng::SceneObject* leg : {legL, legR}) {
    const float side = leg == legL ? -1.0f : 1.0f;
    part(leg, "Foot", eng::MeshKind::Box, {0, -0.76f, 0.06f}, {0.3f, 0.12f, 0.42f}, body);
    eng::SceneObject* wheel = part(leg, "ShinWheel", eng::MeshKind::Cylinder, {0.17f * side, -0.48f, 0},
                                   {0.34f, 0.05f, 0.34f}, tyre);
    wheel->transform().localRotation = eng::Quat::euler(0, 0, 90);
  }
  // The gun hangs on the robot and not on an arm, so the clips do not swing the muzzle. It also
  // goes inactive with the robot's look, and then PlayerWeapon::ready() is false.
  eng::SceneObject* gun = eng::SceneObject::create("Gun", robot);
  gun->transform().localPosition = {0.55f, 1.75f, 0.15f};
  part(gun, "Barrel", eng::MeshKind::Box, {0, 0, 0.15f}, {0.14f, 0.14f, 0.6f}, dark);
  eng::SceneObject* muzzle = eng::SceneObject::create("Muzzle", gun);
  // The barrel ends at z = 0.15 + 0.3 = 0.45, so shots start 0.05 in front of it.
  muzzle->transform().localPosition = {0, 0, 0.5f};
  eng::SceneObject* port = eng::SceneObject::create("ShellPort", gun);
  port->transform().localPosition = {0.1f, 0.05f, 0};
  port->transform().localRotation = eng::Quat::euler(-30, 90, 0);  // out to the right and up
  auto* weapon = gun->addComponent<PlayerWeapon>();
  weapon->muzzle = muzzle;
  weapon->shellPort = port;
  weapon->shellPrefab = options.shellPrefab;
  weapon->hitSparkPrefab = options.hitSparkPrefab;
  addClips(*robot->addComponent<eng::Animation>());

  // The car.
  eng::SceneObject* car = eng::SceneObject::create("Car", root);
  const CarLook carLook = buildCarLook(car, CarLookColours{options.carColor});
  // Keeps the order of CarLook::wheels, which steeredWheels below counts from.
  std::vector<eng::Ref<eng::SceneObject>> wheels(carLook.wheels.begin(), carLook.wheels.end());

  auto* player = root->addComponent<ThirdPersonPlayer>();
  player->robotBody = robotBody;
  player->carBody = carBody;
  player->robotVisual = robot;
  player->carVisual = car;
  player->wheels = std::move(wheels);
  player->weapon = weapon;
  player->startMode = options.mode;
  // animate() turns speed into wheel spin with this radius, so it must be the one the wheels are
  // drawn with, or they would seem to slip.
  player->wheelRadius = kCarWheelRadius;
  player->steeredWheels = 2;
  // Waking runs awake(), whose applyMode() hides the form that is not in use.
  root->setActive(true);
  return player;
}

}  // namespace services::controller
