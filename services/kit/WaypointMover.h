#pragma once
// WaypointMover: moves its object along a path of waypoints at a steady speed, in scaled game time.
//
// Contract:
//  - The path is `path` (waypoint objects, read at their current world positions) or, when that
//    is empty, `points` (world positions). A waypoint object that was destroyed is skipped over
//    (logged once). An empty path leaves the object where it is; a path of one waypoint puts the
//    object on it and stops there.
//  - At its first frame (when `moveOnStart`) the mover places its object at the waypoint at
//    `startIndex` (held within the path) and heads for the next one; startMove() does the same
//    at any time.
//  - Every frame while enabled, moving and not paused, the object travels speed × scaled
//    deltaTime towards the waypoint it heads for; the distance left over after reaching one is
//    travelled towards the following one in the same frame. With `faceTravel` the object turns
//    to look along its direction of travel.
//  - Reaching a waypoint calls onWaypointReached(index). After the last waypoint: Loop goes on
//    to the first, PingPong turns back, Once stops (moving() turns false) and calls onPathEnd.
//  - pause(seconds) holds the object where it is; with seconds > 0 it resumes by itself after that
//    many seconds of scaled time, with 0 (or less) only resume() moves it on. A later pause replaces
//    the timer of an earlier one. resume() moves it on towards the same waypoint it was heading
//    for: pausing and resuming never rewind the path. Neither restarts a finished Once path.
// Main thread only.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace services::kit {

enum class PathLoop { Once, Loop, PingPong };

class WaypointMover final : public eng::Component {
 public:
  float speed = 5;  // world units per second of scaled time
  std::vector<eng::Ref<eng::SceneObject>> path;
  std::vector<eng::Vec3> points;  // used when path is empty
  int startIndex = 0;
  PathLoop loopType = PathLoop::Loop;
  bool faceTravel = true;
  bool moveOnStart = true;

  std::function<void(int index)> onWaypointReached;
  std::function<void()> onPathEnd;

  int waypointCount() const;
  // World position of waypoint i (held within the path); the object's own position when the path
  // is empty or the waypoint object is gone.
  eng::Vec3 waypointPosition(int index) const;

  void startMove();
  void pause(float seconds = 0);
  void resume();

  bool moving() const { return moving_; }
  bool paused() const { return paused_; }
  // The waypoint the object is heading for.
  int targetIndex() const { return target_; }

  void start() override;
  void update() override;

 private:
  bool usable(int index) const;
  void advanceTarget();

  bool moving_ = false;
  bool paused_ = false;
  float resumeIn_ = 0;  // > 0: seconds of scaled time until a timed resume
  int target_ = 0;
  int direction_ = 1;  // PingPong: +1 forwards, -1 backwards
  bool reportedMissing_ = false;
};

}  // namespace services::kit
