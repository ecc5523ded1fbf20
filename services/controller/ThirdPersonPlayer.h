#pragma once
// The player character: a robot that walks and a car that drives, one object tree, switched by a
// transformation. It sits on the player's root object next to a Rigidbody (dynamic, gravity off,
// rotation frozen: the controller applies its own gravity and turns the body itself), so that it
// behaves the same on every physics backend; buildPlayer() (PlayerBuilder.h) makes the whole tree.
//
// Moving (each fixed step, from the engine's axes "Horizontal" and "Vertical"):
//  - Robot: the axes give a direction relative to the camera's horizontal orbit angle (`camera`,
//    else the main camera's heading, else the world's +Z) as it was when the stick was pushed
//    that way: while the stick stays within kRelatchAngle of that direction the frame is held
//    (turned only by the camera's look input), so the camera easing round behind the walking
//    robot does not turn its way; the body eases towards walkSpeed in that direction and turns
//    to face it.
//  - Car: "Vertical" is throttle (negative: brake, then reverse), "Horizontal" steers relative to
//    the car itself; it turns only while it rolls.
//  - Ground: a ray down from stepHeight above the root finds the ground (triggers and the
//    player's own colliders are skipped); on it the root is held at the ground's height (a step
//    up to stepHeight is climbed within one fixed step and never launches the body), off it the
//    body falls with `gravity`. A solid collider ahead stops the motion into it (the body
//    slides along it), even on a backend without collision response.
//  - While the Rigidbody is kinematic (held from outside, say by a tutorial) the player does not
//    move; a transformation makes it dynamic again.
//
// Modes and tags (for the level's triggers):
//  - Robot: the root carries "Player"; the robot's collider object `robotBody` carries "Player".
//  - Car: the root carries "PlayerCar"; the car's collider object `carBody` carries "PlayerC".
//  - While transforming (transformDuration seconds of scaled time) the root carries "PlayerT";
//    the new mode's collider is in place from the start, the old mode's visual shrinks away and
//    the new one grows in; input is ignored; onTransformed runs at the end.
//  So a trigger that compares the tag of the collider's own object sees "Player" only from the
//  robot; one that compares the hierarchy's root sees "Player" from the robot and "PlayerCar"
//  from the car; a collision test for any of "Player", "PlayerT", "PlayerC" sees both modes.
//
// Actions (operations for buttons and keys; each does nothing when it cannot act now):
//  - kick(), punch(): robot only, not while transforming, once per cooldown. A fan of three short
//    rays at kick (low) or punch (high) height in front; every collider struck is reported once
//    to onMeleeHit and to the HitReceivers of its object (HitInfo.h), and a dynamic body struck
//    is pushed. The "kick" or "punch" clip plays.
//  - fire(): robot only; the weapon shoots at what the robot faces: the point where its centre
//    line at the gun's height meets a collider (PlayerWeapon.h).
//  - toggleTransform(): robot to car or back.
//
// Visuals: `robotVisual` carries an eng::Animation with the clips "idle", "walk", "falling",
// "kick" and "punch"; the player picks idle, walk or falling (off the ground for longer than
// fallingDelay) each frame. The car's `wheels` turn with its speed (each frame, in car mode,
// rolling without slip on wheelRadius), and the first `steeredWheels` of them turn towards the
// steering input, up to maxWheelSteer degrees; a wheel is written only when its pose changes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "services/controller/HitInfo.h"

namespace eng {
class Rigidbody;
class SceneObject;
}  // namespace eng

namespace services::controller {

class PlayerWeapon;
class ThirdPersonCamera;

enum class PlayerMode { Robot, Car };

class ThirdPersonPlayer final : public eng::Component {
 public:
  static constexpr const char* kRobotTag = "Player";          // root and robotBody, robot mode
  static constexpr const char* kTransformingTag = "PlayerT";  // root, while transforming
  static constexpr const char* kCarRootTag = "PlayerCar";     // root, car mode
  static constexpr const char* kCarBodyTag = "PlayerC";       // carBody

  // The tree (buildPlayer fills these).
  eng::Ref<eng::SceneObject> robotBody;    // the robot's collider; active in robot mode only
  eng::Ref<eng::SceneObject> carBody;      // the car's collider; active in car mode only
  eng::Ref<eng::SceneObject> robotVisual;  // carries the Animation
  eng::Ref<eng::SceneObject> carVisual;
  std::vector<eng::Ref<eng::SceneObject>> wheels;
  eng::Ref<PlayerWeapon> weapon;
  eng::Ref<ThirdPersonCamera> camera;  // movement follows its orbit angle
  PlayerMode startMode = PlayerMode::Robot;

  // Robot.
  float walkSpeed = 5;      // metres per second
  float acceleration = 30;  // metres per second squared
  float turnSpeed = 600;    // degrees per second
  float bodyRadius = 0.4f;  // the robot's reach from its axis, for walls and melee
  // Car.
  float carMaxSpeed = 16;
  float carReverseSpeed = 6;
  float carAcceleration = 10;
  float carBraking = 24;
  float carCoastDrag = 4;     // metres per second squared without throttle
  float carSteerSpeed = 100;  // degrees per second at full steer once rolling
  eng::Vec3 carHalfExtents{0.9f, 0.5f, 1.9f};
  float wheelRadius = 0.35f;
  int steeredWheels = 0;     // the first wheels of `wheels` are the front ones
  float maxWheelSteer = 28;  // degrees of a steered wheel at full steer
  // Both.
  float gravity = 20;
  float stepHeight = 0.5f;    // the ground ray starts this far above the root
  float groundProbe = 0.35f;  // how far below the root the ground still holds the body
  float wallProbeHeight = 0.6f;
  float fallingDelay = 0.25f;
  float transformDuration = 0.6f;
  float knockDuration = 0.4f;
  // Melee.
  float kickReach = 1.1f;
  float punchReach = 0.9f;
  float kickHeight = 0.55f;
  float punchHeight = 1.35f;
  float kickDamage = 25;
  float punchDamage = 15;
  float meleeImpulse = 4;
  float kickCooldown = 0.5f;
  float punchCooldown = 0.35f;

  eng::BasicSceneEvent<const HitInfo&> onMeleeHit;
  eng::SceneEvent onTransformed;

  PlayerMode mode() const { return mode_; }
  bool transforming() const { return transforming_; }
  bool grounded() const { return grounded_; }
  float carSpeed() const { return carSpeed_; }  // signed, along the car's heading
  float heading() const { return yaw_; }        // degrees about the vertical
  static constexpr float kRelatchAngle = 30;    // degrees of stick change that take a new frame
  // The heading the robot's movement axes were read against in the last step (see Moving).
  float inputYaw() const { return inputYaw_; }
  // The height of the ground the player last stood on (its start height before the first step).
  float groundHeight() const { return groundY_; }
  // Turns the player to face `degrees` about the vertical at once (a level's start, a respawn):
  // the heading and the root's rotation both take it; in car mode the car keeps its speed.
  void setHeading(float degrees);

  // Ends the player's control for good (the level's outcome is decided): from the next step the
  // movement axes are ignored (the robot stops, the car brakes to a standstill) and every action
  // below does nothing. Gravity and the ground still hold the body.
  void lockControls() { controlsLocked_ = true; }
  // A blow (an opponent's): the body is thrown along `velocity` (its level part) and the robot
  // gets its footing back within knockDuration seconds, the movement axes ignored meanwhile; the
  // car is thrown back at carReverseSpeed.
  void knockBack(eng::Vec3 velocity);
  bool knockedBack() const { return knockTime_ > 0; }
  bool controlsLocked() const { return controlsLocked_; }

  void toggleTransform();
  void transformTo(PlayerMode mode);
  void kick();
  void punch();
  void fire();
  // The melee strike behind kick() and punch(): the number of colliders struck (0 when it could
  // not strike now).
  int strike(HitKind kind);

  void awake() override;
  void fixedUpdate() override;
  void update() override;

 private:
  eng::Rigidbody* body() const;
  float moveYaw() const;
  void readInputFrame(float horizontal, float vertical);
  eng::Vec3 robotVelocity(eng::Vec3 current, float dt);
  eng::Vec3 carVelocity(float dt);
  eng::Vec3 blockedByWalls(eng::Vec3 horizontal, float dt, const eng::Rigidbody* rb);
  void applyMode();
  void setVisualScale(const eng::Ref<eng::SceneObject>& visual, float s);
  void animate(float dt);
  void crossFadeTo(const std::string& clip);

  PlayerMode mode_ = PlayerMode::Robot;
  PlayerMode from_ = PlayerMode::Robot;
  bool transforming_ = false;
  bool controlsLocked_ = false;
  float knockTime_ = 0;
  eng::Vec3 knock_;
  float transformTime_ = 0;
  bool grounded_ = false;
  float airTime_ = 0;
  float groundY_ = 0;
  float inputYaw_ = 0;
  float heldStick_ = 0;
  float lastLook_ = 0;
  bool frameHeld_ = false;
  float snapSpeed_ = 0;  // the upward speed the last ground snap gave the body
  float yaw_ = 0;
  float carSpeed_ = 0;
  float wheelSpin_ = 0;
  float steerInput_ = 0;  // the car's steering axis in the last step, -1..1
  float wheelSteer_ = 0;  // degrees the steered wheels stand at
  bool wheelsPosed_ = false;
  float lastStrike_ = -1e9f;
  float strikeCooldown_ = 0;
  std::string clip_;
};

}  // namespace services::controller
