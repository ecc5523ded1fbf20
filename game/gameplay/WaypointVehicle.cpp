/*
 * Holds a traffic vehicle behind blockers by pausing its path mover, with isVehicleStopped shared
 * by the trigger callbacks and the delayed restarts. Entering sets the flag and zeroes the
 * blocking clock; leaving or staying can clear it and start a restart or a reset. The flag is
 * cleared before a restart begins, since the restart checks it when its wait ends.
 */
#include "game/gameplay/WaypointVehicle.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "services/kit/WaypointMover.h"

namespace gb {

void WaypointVehicle::start() {
  pathMover = getComponent<services::kit::WaypointMover>();
  if (!pathMover) {
    eng::Log::write("WaypointVehicle on '" + gameObject().path() +
                    "': no WaypointMover on its object, it stays put");
    return;
  }
  pathMover->speed = kDriveSpeed;
  transform().setPosition(pathMover->waypointPosition(pathMover->startIndex));
}

void WaypointVehicle::WheelsMovements(bool move) {
  // Unset wheels and wheels without an Animator are skipped silently.
  for (const auto& wheel : wheels)
    if (wheel)
      if (auto* animator = wheel->getComponent<eng::Animator>()) animator->setEnabled(move);
}

bool WaypointVehicle::isVehicle(const eng::Collider& other) {
  const std::string& tag = other.gameObject().tag;
  return tag == kVehicleTag || tag == kTrafficTag;
}

void WaypointVehicle::onTriggerEnter(eng::Collider& other) {
  // The stopped check keeps a second arrival from zeroing stayTime.
  if (!pathMover || isVehicleStopped || !isVehicle(other)) return;
  isVehicleStopped = true;
  pathMover->pause(0);
  WheelsMovements(false);
  stayTime = 0;
}

void WaypointVehicle::onTriggerExit(eng::Collider& other) {
  if (!pathMover || !isVehicleStopped || !isVehicle(other)) return;
  isVehicleStopped = false;
  startSequence(VehicleStartAgain());
  stayTime = 0;
}

void WaypointVehicle::onTriggerStay(eng::Collider& other) {
  if (!pathMover) return;
  if (!isVehicleStopped) {
    startSequence(VehicleStartAgain());
    return;
  }
  const std::string& tag = other.gameObject().tag;
  if (tag == kTrafficTag) {
    // Each traffic collider inside adds its own time: one alone reaches the limit after 5 s, two
    // together after 2.5 s.
    stayTime += eng::Time::deltaTime();
    if (stayTime >= kResetAfter) {
      isVehicleStopped = false;
      ResetVehicleAgain();
    }
  } else if (tag != kVehicleTag) {
    isVehicleStopped = false;
    startSequence(VehicleStartAgain());
  }
}

eng::Sequence WaypointVehicle::VehicleStartAgain() {
  co_await eng::WaitSeconds{eng::Random::range(kMinRestartWait, kMaxRestartWait)};
  // A new stop during the wait voids this restart; the mover is checked again because it may have
  // gone meanwhile.
  if (isVehicleStopped || !pathMover) co_return;
  pathMover->resume();
  WheelsMovements(true);
}

void WaypointVehicle::ResetVehicleAgain() {
  if (!pathMover) return;
  // Standing on the start waypoint, the mover heads for the next one; a plain resume would head
  // for the waypoint it was driving to when it stopped, straight across whatever lies between.
  pathMover->startMove();
  WheelsMovements(true);
}

}  // namespace gb
