/*
 * Moves an object along a list of waypoints by spending a per-frame travel distance, speed times
 * scaled delta time, on the stretch to the current target. startMove() places the object on the
 * start waypoint and then steps the target on, so target_ names the waypoint ahead, not the one
 * last reached. update() does the travelling and calls advanceTarget() whenever a waypoint is
 * reached or found gone. The loop type matters only in advanceTarget(), which also clears moving_
 * when the path is finished.
 */
#include "services/kit/WaypointMover.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace services::kit {

int WaypointMover::waypointCount() const {
  return static_cast<int>(path.empty() ? points.size() : path.size());
}

bool WaypointMover::usable(int index) const {
  if (path.empty()) return index >= 0 && index < static_cast<int>(points.size());
  return index >= 0 && index < static_cast<int>(path.size()) && path[static_cast<size_t>(index)] != nullptr;
}

eng::Vec3 WaypointMover::waypointPosition(int index) const {
  const int n = waypointCount();
  if (n == 0) return transform().position();
  index = std::clamp(index, 0, n - 1);
  if (path.empty()) return points[static_cast<size_t>(index)];
  if (const eng::SceneObject* o = path[static_cast<size_t>(index)].get()) return o->transform().position();
  return transform().position();
}

void WaypointMover::startMove() {
  const int n = waypointCount();
  paused_ = false;
  resumeIn_ = 0;
  direction_ = 1;
  moving_ = n > 0;
  if (!moving_) return;
  target_ = std::clamp(startIndex, 0, n - 1);
  if (usable(target_)) transform().setPosition(waypointPosition(target_));
  // Ends the move at once when there is nowhere to go: a lone waypoint, or a Once path started at
  // its last index, which also calls onPathEnd from here.
  advanceTarget();
  if (faceTravel && moving_) {
    const eng::Vec3 d = waypointPosition(target_) - transform().position();
    if (d.magnitude() > 1e-5f) transform().setRotation(eng::Quat::lookRotation(d));
  }
}

void WaypointMover::pause(float seconds) {
  paused_ = true;
  // Zero means no timer, so a negative argument is stored as zero and update() then waits for
  // resume().
  resumeIn_ = seconds > 0 ? seconds : 0;
}

void WaypointMover::resume() {
  paused_ = false;
  resumeIn_ = 0;
}

void WaypointMover::start() {
  if (moveOnStart) startMove();
}

// Moves target_ to the waypoint after it, by the loop type; a finished Once path stops.
void WaypointMover::advanceTarget() {
  const int n = waypointCount();
  if (n <= 1) {  // a lone waypoint: the object stays on it
    moving_ = false;
    return;
  }
  switch (loopType) {
    case PathLoop::Loop:
      target_ = (target_ + 1) % n;
      break;
    case PathLoop::PingPong:
      // With three waypoints and target 2 going forwards, 2 + 1 reaches the count, so the
      // direction flips and the next target is 1. The early return above guarantees two waypoints
      // or more, so the flipped step has somewhere to land.
      if (target_ + direction_ < 0 || target_ + direction_ >= n) direction_ = -direction_;
      target_ += direction_;
      break;
    case PathLoop::Once:
      if (target_ + 1 >= n) {
        moving_ = false;
        if (onPathEnd) onPathEnd();
        return;
      }
      ++target_;
      break;
  }
}

void WaypointMover::update() {
  if (!moving_) return;
  const float dt = eng::Time::deltaTime();
  if (paused_) {
    if (resumeIn_ <= 0) return;
    resumeIn_ -= dt;
    if (resumeIn_ > 0) return;
    resume();  // the time past the timer's end is not travelled: it starts next frame
    return;
  }
  const int n = waypointCount();
  float left = speed * dt;
  // Each reached waypoint takes one turn; the bound keeps a path of coincident points finite.
  for (int turns = 0; turns <= n && moving_ && !paused_ && left >= 0; ++turns) {
    // A gone waypoint uses up a turn but no distance. If all are gone, the turn limit ends the
    // loop for this frame.
    if (!usable(target_)) {
      if (!reportedMissing_) {
        eng::Log::write("WaypointMover on '" + gameObject().path() + "': waypoint " +
                        std::to_string(target_) + " is gone; skipping it (reported once)");
        reportedMissing_ = true;
      }
      advanceTarget();
      continue;
    }
    eng::Transform& t = transform();
    const eng::Vec3 here = t.position();
    const eng::Vec3 to = waypointPosition(target_);
    const eng::Vec3 d = to - here;
    const float distance = d.magnitude();
    if (faceTravel && distance > 1e-5f) t.setRotation(eng::Quat::lookRotation(d));
    if (distance > left) {
      // Here distance exceeds left, so it is above zero and the division is defined. With left 0.5
      // and distance 2 the object covers a quarter of the gap.
      t.setPosition(here + d * (left / distance));
      return;
    }
    t.setPosition(to);
    left -= distance;
    // The index is kept because advanceTarget() changes target_ before the callback runs. The
    // callback therefore sees the next target, and a pause() or startMove() it makes stays in
    // force. At the end of a Once path onPathEnd runs before this callback.
    const int reached = target_;
    advanceTarget();
    if (onWaypointReached) onWaypointReached(reached);
    if (left <= 0) return;
  }
}

}  // namespace services::kit
