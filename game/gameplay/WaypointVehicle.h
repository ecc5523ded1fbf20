#pragma once
// WaypointVehicle: a traffic vehicle that drives a waypoint path (the WaypointMover on its own
// object) and waits behind other vehicles that enter the trigger volume in front of it.
//  - First frame: takes the mover, sets its speed to 3 and places the vehicle on the path's
//    waypoint at the mover's start index.
//  - A collider whose own object is tagged "Vehicle" or "VehicleTraffic" entering the volume
//    while the vehicle moves stops it: isVehicleStopped sets, the mover pauses (no timed
//    resume), the wheels stop, stayTime goes to 0.
//  - Such a collider leaving while it is stopped releases it: isVehicleStopped clears and a
//    restart is started (see below).
//  - Every physics step, for every collider inside the volume: while moving, a restart is
//    started; while stopped, a collider that is no vehicle releases it with a restart, a
//    "Vehicle" keeps it waiting for as long as it stays, and a "VehicleTraffic" adds the step's
//    time to stayTime — after 5 s the vehicle is released and reset (ResetVehicleAgain) at once.
//  - A restart (VehicleStartAgain) waits 5 to 15 s of scaled time, uniformly drawn, then resumes
//    the mover and the wheels if the vehicle is not stopped at that moment. Several may be
//    pending; any that ends while the vehicle moves resumes it.
//  - ResetVehicleAgain drives the path again from the start waypoint: the vehicle stands on it,
//    heads for the next one, and its wheels turn.
// Pausing and resuming never rewind the mover. Without a WaypointMover on its object the vehicle
// does nothing (logged). Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class SceneObject;
}

namespace services::kit {
class WaypointMover;
}

namespace gb {

class WaypointVehicle : public eng::Component {
 public:
  static constexpr const char* kVehicleTag = "Vehicle";
  static constexpr const char* kTrafficTag = "VehicleTraffic";
  static constexpr float kDriveSpeed = 3;
  static constexpr float kResetAfter = 5;  // seconds a traffic blocker may stay
  static constexpr float kMinRestartWait = 5;
  static constexpr float kMaxRestartWait = 15;

  std::vector<eng::Ref<eng::SceneObject>> wheels;  // each turned by an Animator on it
  eng::Ref<services::kit::WaypointMover> pathMover;
  bool isVehicleStopped = false;
  float stayTime = 0;

  // Enables (true) or disables the Animator of every wheel, in order.
  void WheelsMovements(bool move);
  void ResetVehicleAgain();

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerStay(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

 private:
  eng::Sequence VehicleStartAgain();
  static bool isVehicle(const eng::Collider& other);
};

}  // namespace gb
