/*
 * Drives one body as a robot on foot or as a car. Each physics step, fixedUpdate() probes the
 * ground, takes a horizontal velocity from robotVelocity(), carVelocity() or a knock, lets
 * blockedByWalls() trim it and writes it to the rigidbody. Each frame, update() advances a
 * transformation and then animates. They share the mode, the car's speed and yaw_, the heading
 * from which the rotation is rewritten. A transformation swaps the colliders at its start, while
 * both looks stay visible until it ends.
 */
#include "services/controller/ThirdPersonPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "services/controller/PlayerWeapon.h"
#include "services/controller/ThirdPersonCamera.h"

namespace services::controller {
namespace {

using eng::math::kDeg2Rad;
using eng::math::kRad2Deg;

// Yaw 0 is +Z and 90 is +X, the inverse of the atan2(x, z) used below.
eng::Vec3 headingVector(float yawDegrees) {
  const float r = yawDegrees * kDeg2Rad;
  return {std::sin(r), 0, std::cos(r)};
}

eng::Vec3 flat(eng::Vec3 v) { return {v.x, 0, v.z}; }

float clampAxis(float v) { return eng::math::clamp(v, -1, 1); }

}  // namespace

// Null when the rigidbody is absent or disabled; fixedUpdate() then leaves the object alone.
eng::Rigidbody* ThirdPersonPlayer::body() const {
  eng::Rigidbody* rb = getComponent<eng::Rigidbody>();
  return rb && rb->enabled() ? rb : nullptr;
}

void ThirdPersonPlayer::awake() {
  // startMode counts only here, so it must be set before the object wakes.
  mode_ = startMode;
  from_ = startMode;
  yaw_ = transform().eulerAngles().y;
  groundY_ = transform().position().y;
  applyMode();
}

// Sets yaw_ as well as the transform, because the next physics step rewrites the rotation from
// yaw_.
void ThirdPersonPlayer::setHeading(float degrees) {
  yaw_ = degrees;
  transform().setRotation(eng::Quat::euler(0, yaw_, 0));
}

// ---- modes

void ThirdPersonPlayer::applyMode() {
  const bool robot = mode_ == PlayerMode::Robot;
  // The colliders follow mode_ at once, even while transforming, so the body already has its new
  // shape when the looks begin to change.
  if (robotBody) robotBody->setActive(robot);
  if (carBody) carBody->setActive(!robot);
  if (transforming_) {
    gameObject().tag = kTransformingTag;
    if (robotVisual) robotVisual->setActive(true);
    if (carVisual) carVisual->setActive(true);
    return;
  }
  gameObject().tag = robot ? kRobotTag : kCarRootTag;
  if (robotVisual) robotVisual->setActive(robot);
  if (carVisual) carVisual->setActive(!robot);
  setVisualScale(robotVisual, 1);
  setVisualScale(carVisual, 1);
}

void ThirdPersonPlayer::toggleTransform() {
  transformTo(mode_ == PlayerMode::Robot ? PlayerMode::Car : PlayerMode::Robot);
}

void ThirdPersonPlayer::transformTo(PlayerMode mode) {
  // A request during a transformation or a lock is dropped, not queued.
  if (transforming_ || controlsLocked_ || mode == mode_) return;
  from_ = mode_;
  mode_ = mode;
  transforming_ = true;
  transformTime_ = 0;
  carSpeed_ = 0;
  if (eng::Rigidbody* rb = body()) rb->isKinematic = false;  // a hold from outside ends here
  applyMode();
  // Shrinks the new look now, or it would show at full size until the next update().
  setVisualScale(mode_ == PlayerMode::Robot ? robotVisual : carVisual, 0.01f);
  // With no duration, update() finishes the change within this call.
  if (transformDuration <= 0) update();
}

void ThirdPersonPlayer::knockBack(eng::Vec3 velocity) {
  knock_ = flat(velocity);
  knockTime_ = knockDuration;
  // The car takes a blow as full reverse speed, whatever the blow's direction; knock_ itself moves
  // only the robot.
  if (mode_ == PlayerMode::Car) carSpeed_ = -carReverseSpeed;
}

// The floor of 0.01 keeps the scale from reaching zero or turning negative; update() passes values
// down to -1.
void ThirdPersonPlayer::setVisualScale(const eng::Ref<eng::SceneObject>& visual, float s) {
  if (visual) visual->transform().localScale = eng::Vec3::one() * std::max(s, 0.01f);
}

// ---- actions

void ThirdPersonPlayer::kick() { strike(HitKind::Kick); }
void ThirdPersonPlayer::punch() { strike(HitKind::Punch); }

void ThirdPersonPlayer::fire() {
  if (mode_ != PlayerMode::Robot || transforming_ || controlsLocked_ || !weapon || !isActiveAndEnabled())
    return;
  // Aim where the body's centre line at the gun's height meets something, so that a gun carried
  // off the centre still strikes what stands straight ahead.
  const eng::Vec3 heading = headingVector(yaw_);
  const eng::Vec3 muzzlePos =
      (weapon->muzzle ? *weapon->muzzle : weapon->gameObject()).transform().position();
  eng::Vec3 centre = transform().position();
  // At the muzzle's height the centre ray runs level with the gun, so the shot is corrected
  // sideways only.
  centre.y = muzzlePos.y;
  eng::RaycastHit hit;
  const eng::Vec3 aimPoint = raycastOthers(centre, heading, weapon->range, body(), hit)
                                 ? hit.point
                                 : centre + heading * weapon->range;
  const eng::Vec3 dir = aimPoint - muzzlePos;
  // An aim point beside or behind the muzzle would turn the shot sideways or back. With the muzzle
  // 0.65 ahead of the centre, a wall at 0.5 gives -0.15, so the shot goes straight ahead.
  weapon->fireAlong(eng::Vec3::dot(dir, heading) > 0.1f ? dir : heading);
}

int ThirdPersonPlayer::strike(HitKind kind) {
  if (mode_ != PlayerMode::Robot || transforming_ || controlsLocked_ || !isActiveAndEnabled()) return 0;
  if (kind != HitKind::Kick && kind != HitKind::Punch) return 0;
  const float now = eng::Time::time();
  // The wait is that of the previous strike: a punch after a kick waits out the kick's cooldown. A
  // strike that hits nothing starts it too.
  if (now - lastStrike_ < strikeCooldown_) return 0;
  const bool isKick = kind == HitKind::Kick;
  lastStrike_ = now;
  strikeCooldown_ = isKick ? kickCooldown : punchCooldown;

  const eng::Rigidbody* rb = body();
  const eng::Vec3 origin = transform().position() + eng::Vec3::up() * (isKick ? kickHeight : punchHeight);
  // The ray starts at the body's centre line, so the radius is added to make the reach count from
  // its surface.
  const float reach = bodyRadius + (isKick ? kickReach : punchReach);
  std::vector<HitInfo> hits;
  // The middle ray goes first, so a collider struck by several rays is reported once, with the
  // straightest hit.
  for (float spread : {0.0f, -25.0f, 25.0f}) {
    const eng::Vec3 dir = headingVector(yaw_ + spread);
    eng::RaycastHit ray;
    if (!raycastOthers(origin, dir, reach, rb, ray)) continue;
    if (std::any_of(hits.begin(), hits.end(), [&](const HitInfo& h) { return h.collider == ray.collider; }))
      continue;
    HitInfo h;
    h.kind = kind;
    h.attacker = &gameObject();
    h.collider = ray.collider;
    h.point = ray.point;
    h.normal = ray.normal;
    h.direction = dir;
    h.damage = isKick ? kickDamage : punchDamage;
    h.distance = ray.distance;
    hits.push_back(h);
  }
  // Reported after all the rays are cast, so what a listener does cannot change what this strike
  // finds.
  for (const HitInfo& h : hits) {
    onMeleeHit.invoke(h);
    deliverHit(h, meleeImpulse);
  }
  if (robotVisual)
    if (auto* anim = robotVisual->getComponent<eng::Animation>()) {
      const char* clip = isKick ? "kick" : "punch";
      if (anim->state(clip)) {
        // Starts the clip afresh even if the same strike is still playing. clip_ then tells
        // animate() to let it run out.
        anim->rewind(clip);
        anim->play(clip);
        clip_ = clip;
      }
    }
  return static_cast<int>(hits.size());
}

// ---- motion

float ThirdPersonPlayer::moveYaw() const {
  // The heading that a forward push means: the camera's orbit, else the main camera's flattened
  // forward, else 0. A main camera looking straight up or down has no usable heading.
  if (camera) return camera->orbitAngle();
  if (eng::Camera* main = eng::Camera::main()) {
    const eng::Vec3 f = flat(main->transform().forward());
    if (f.magnitude() > 1e-3f) return std::atan2(f.x, f.z) * kRad2Deg;
  }
  return 0;
}

void ThirdPersonPlayer::readInputFrame(float horizontal, float vertical) {
  const float look = camera ? camera->lookTurned() : 0;
  const float lookDelta = look - lastLook_;
  // Updated with the stick at rest too, so that a look turn made then is not added to a later
  // walk.
  lastLook_ = look;
  if (std::sqrt(horizontal * horizontal + vertical * vertical) < 0.1f) {
    frameHeld_ = false;
    inputYaw_ = moveYaw();
    return;
  }
  const float stick = std::atan2(horizontal, vertical) * kRad2Deg;
  // While the stick is held, the heading stays latched and only the player's own look turns it;
  // following the camera's easing would bend a straight walk into a curve. heldStick_ stays at the
  // latched angle, so a slow drift of the stick also adds up to a new latch.
  if (!frameHeld_ || std::abs(eng::math::deltaAngle(stick, heldStick_)) > kRelatchAngle) {
    inputYaw_ = moveYaw();
    heldStick_ = stick;
    frameHeld_ = true;
  } else {
    inputYaw_ += lookDelta;
  }
}

eng::Vec3 ThirdPersonPlayer::robotVelocity(eng::Vec3 current, float dt) {
  eng::Vec3 wish;
  if (!transforming_ && !controlsLocked_) {
    const float vertical = clampAxis(eng::Input::getAxis("Vertical"));
    const float horizontal = clampAxis(eng::Input::getAxis("Horizontal"));
    readInputFrame(horizontal, vertical);
    const eng::Vec3 fwd = headingVector(inputYaw_);
    const eng::Vec3 right{fwd.z, 0, -fwd.x};
    wish = fwd * vertical + right * horizontal;
    // A diagonal of (1, 1) has length 1.41 and is cut to 1; a half-pushed stick keeps its lower
    // speed.
    if (wish.magnitude() > 1) wish = wish.normalized();
  }
  if (wish.magnitude() > 1e-3f) {
    const float target = std::atan2(wish.x, wish.z) * kRad2Deg;
    // Turns the shorter way round at turnSpeed. The velocity does not wait for the turn.
    yaw_ = yaw_ + std::clamp(eng::math::deltaAngle(yaw_, target), -turnSpeed * dt, turnSpeed * dt);
  }
  // Starts from the body's real velocity, so speed lost in a collision has to be built up again.
  return eng::Vec3::moveTowards(flat(current), wish * walkSpeed, acceleration * dt);
}

eng::Vec3 ThirdPersonPlayer::carVelocity(float dt) {
  const bool idle = transforming_ || controlsLocked_;
  const float throttle = idle ? 0 : clampAxis(eng::Input::getAxis("Vertical"));
  const float steer = idle ? 0 : clampAxis(eng::Input::getAxis("Horizontal"));
  steerInput_ = steer;
  // A lock brings the car to a stop with the brakes, while a released throttle only lets it coast.
  if (controlsLocked_) {
    carSpeed_ = eng::math::moveTowards(carSpeed_, 0, carBraking * dt);
  } else if (throttle > 0) {
    // Throttle against the motion brakes first, and drives the other way once the speed has
    // changed sign.
    carSpeed_ += (carSpeed_ < 0 ? carBraking : carAcceleration) * throttle * dt;
  } else if (throttle < 0) {
    carSpeed_ += (carSpeed_ > 0 ? carBraking : carAcceleration) * throttle * dt;
  } else {
    carSpeed_ = eng::math::moveTowards(carSpeed_, 0, carCoastDrag * dt);
  }
  carSpeed_ = std::clamp(carSpeed_, -carReverseSpeed, carMaxSpeed);
  // Steering bites with speed (full from 4 m/s) and turns the other way when reversing.
  yaw_ += steer * carSteerSpeed * dt * std::clamp(carSpeed_ / 4, -1.0f, 1.0f);
  return headingVector(yaw_) * carSpeed_;
}

eng::Vec3 ThirdPersonPlayer::blockedByWalls(eng::Vec3 h, float dt, const eng::Rigidbody* rb) {
  const float speed = h.magnitude();
  if (speed < 1e-4f) return h;
  const eng::Vec3 dir = h / speed;
  float extent = bodyRadius;
  if (mode_ == PlayerMode::Car) {
    const eng::Vec3 fwd = headingVector(yaw_);
    const eng::Vec3 right{fwd.z, 0, -fwd.x};
    // Distance from the centre to the car's edge along dir: the half length when moving straight
    // ahead, the half width when moving sideways, a blend of both between.
    extent = std::abs(eng::Vec3::dot(dir, fwd)) * carHalfExtents.z +
             std::abs(eng::Vec3::dot(dir, right)) * carHalfExtents.x;
  }
  eng::RaycastHit hit;
  const eng::Vec3 origin = transform().position() + eng::Vec3::up() * wallProbeHeight;
  // Reaches past the body's edge by this step's travel and a small margin, so the wall is met
  // before the body enters it.
  if (!raycastOthers(origin, dir, extent + speed * dt + 0.05f, rb, hit)) return h;
  eng::Vec3 n = flat(hit.normal).normalized();
  if (n.magnitude() < 0.5f) return h;  // a floor or a ceiling, not a wall
  const float into = eng::Vec3::dot(h, n);
  if (into >= 0) return h;
  // Removes the part that goes into the wall and keeps the slide: (3, 0, 4) against normal (0, 0,
  // -1) has into = -4 and leaves (3, 0, 0).
  h -= n * into;
  // Without this the car would keep its old speed and press on into the wall in the next step;
  // head-on it drops to 0.
  if (mode_ == PlayerMode::Car) carSpeed_ = eng::Vec3::dot(h, headingVector(yaw_));
  return h;
}

void ThirdPersonPlayer::fixedUpdate() {
  eng::Rigidbody* rb = body();
  if (!rb) return;
  const float dt = eng::Time::deltaTime();
  if (dt <= 0) return;
  // Something outside holds the body; the speed is cleared so the car does not shoot off when let
  // go.
  if (rb->isKinematic) {
    carSpeed_ = 0;
    return;
  }
  const eng::Vec3 pos = transform().position();
  const eng::Vec3 v = rb->velocity();

  // The body rises on its own only when something other than our own ground snap lifted it
  // (the snap's speed is still in the body's velocity one step later).
  const float ownRise = grounded_ ? snapSpeed_ : 0;
  // In the air the probe covers this step's fall: at -10 m/s and 0.02 s it is 0.25. On the ground
  // the longer-lasting groundProbe keeps contact when walking down a slope.
  const float probe = grounded_ ? groundProbe : std::max(0.05f, -v.y * dt + 0.05f);
  eng::RaycastHit ground;
  const bool onGround =
      v.y - ownRise <= 0.01f &&
      raycastOthers(pos + eng::Vec3::up() * stepHeight, -eng::Vec3::up(), stepHeight + probe, rb, ground);
  float vy;
  if (onGround) {
    grounded_ = true;
    airTime_ = 0;
    // Ground 0.1 above the feet with a step of 0.02 s gives 5 m/s. The ray starts stepHeight up,
    // so ledges up to that height are climbed this way.
    vy = (ground.point.y - pos.y) / dt;  // on the ground at the end of this step, then held there
    snapSpeed_ = std::max(vy, 0.0f);
    groundY_ = ground.point.y;
  } else {
    grounded_ = false;
    airTime_ += dt;
    vy = v.y - gravity * dt;
    snapSpeed_ = 0;
  }

  eng::Vec3 h;
  if (knockTime_ > 0 && mode_ == PlayerMode::Robot) {
    // Thrown: the blow's speed fades out over the knock.
    h = knock_ * (knockTime_ / knockDuration);
    knockTime_ -= dt;
  } else {
    // The knock also runs out while in car mode, where it does not move the body.
    knockTime_ = std::max(0.0f, knockTime_ - dt);
    h = mode_ == PlayerMode::Robot ? robotVelocity(v, dt) : carVelocity(dt);
  }
  // Runs after the velocity is chosen, since that also updates yaw_, which the car's extent
  // depends on. Knocks are trimmed too.
  h = blockedByWalls(h, dt, rb);
  rb->setVelocity({h.x, vy, h.z});
  rb->setAngularVelocity({});
  transform().setRotation(eng::Quat::euler(0, yaw_, 0));
}

// ---- per frame

void ThirdPersonPlayer::update() {
  const float dt = eng::Time::deltaTime();
  if (transforming_) {
    transformTime_ += dt;
    const float p = transformDuration > 0 ? eng::math::clamp01(transformTime_ / transformDuration) : 1;
    const auto& oldVisual = from_ == PlayerMode::Robot ? robotVisual : carVisual;
    const auto& newVisual = mode_ == PlayerMode::Robot ? robotVisual : carVisual;
    // The old look shrinks in the first half and the new one grows in the second: p = 0.25 gives
    // 0.5 and 0.01, p = 0.75 gives 0.01 and 0.5.
    setVisualScale(oldVisual, 1 - 2 * p);
    setVisualScale(newVisual, 2 * p - 1);
    if (p >= 1) {
      // Cleared before applyMode(), which then hides the old look and restores full scale. The
      // event comes last, so a listener sees the finished state and may transform again.
      transforming_ = false;
      applyMode();
      onTransformed.invoke();
    }
  }
  animate(dt);
}

void ThirdPersonPlayer::crossFadeTo(const std::string& clip) {
  if (!robotVisual || clip_ == clip) return;
  auto* anim = robotVisual->getComponent<eng::Animation>();
  if (!anim || !anim->state(clip)) return;
  anim->crossFade(clip, 0.15f);
  // Set only once the fade has started, so a clip that is missing is never taken for the current
  // one.
  clip_ = clip;
}

void ThirdPersonPlayer::animate(float dt) {
  if (mode_ == PlayerMode::Car && !transforming_) {
    // Distance over radius is the turn in radians: 0.07 m on a 0.35 m wheel is 0.2, or about 11.5
    // degrees.
    const float spin = eng::math::repeat(wheelSpin_ + carSpeed_ * dt / wheelRadius * kRad2Deg, 360);
    const float steer = eng::math::moveTowards(wheelSteer_, steerInput_ * maxWheelSteer, 180 * dt);
    // Skips the writes while nothing changes; wheelsPosed_ makes sure the first pose is written.
    if (wheelsPosed_ && spin == wheelSpin_ && steer == wheelSteer_) return;
    wheelSpin_ = spin;
    wheelSteer_ = steer;
    wheelsPosed_ = true;
    for (size_t i = 0; i < wheels.size(); ++i)
      if (wheels[i])
        wheels[i]->transform().localRotation =
            eng::Quat::euler(wheelSpin_, static_cast<int>(i) < steeredWheels ? wheelSteer_ : 0, 90);
    return;
  }
  if (!robotVisual) return;
  auto* anim = robotVisual->getComponent<eng::Animation>();
  if (!anim) return;
  if ((clip_ == "kick" || clip_ == "punch") && anim->isPlaying(clip_)) return;
  eng::Vec3 v;
  if (eng::Rigidbody* rb = body()) v = flat(rb->velocity());
  // The delay keeps short drops, such as a kerb, from flashing the falling clip.
  if (!grounded_ && airTime_ > fallingDelay)
    crossFadeTo("falling");
  else if (v.magnitude() > 0.3f)
    crossFadeTo("walk");
  else
    crossFadeTo("idle");
  // Matches the stride to the speed: 1.2 at full walkSpeed, and never below 0.5, which is reached
  // at about 42% of it.
  if (clip_ == "walk")
    if (eng::AnimationState* s = anim->state("walk"))
      s->speed = std::max(0.5f, v.magnitude() / walkSpeed * 1.2f);
}

}  // namespace services::controller
