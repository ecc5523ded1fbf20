#pragma once
// TrailRenderer: a ribbon left behind its moving object, as long as the object's last `time`
// seconds of travel.
//
// Contract:
//  - Each frame (lateUpdate, after the frame's movement) points older than `time` seconds of
//    scaled time are dropped, oldest first; a shorter `time` takes effect in the next frame, and
//    with `time` 0 or less no point is kept. Then, while `emitting`, the object's world position
//    is kept as a new point when it lies at least minVertexDistance from the newest point (or there
//    is none). Time stands still with the time scale, and so does the trail.
//  - The ribbon runs from the object's current position (while emitting) through the kept points,
//    newest first; width and colour go from startWidth/startColor at the object to
//    endWidth/endColor at an age of `time`.
//  - Each time it is enabled the trail starts empty, so it never draws a stroke across a jump
//    made while it was off; clear() empties it at any time.
// Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/StripRenderer.h"

namespace services::kit {

class TrailRenderer final : public eng::StripRenderer {
 public:
  struct Point {
    eng::Vec3 position;
    float bornAt = 0;  // scaled time the point was kept
  };

  float time = 1;  // seconds
  float minVertexDistance = 0.1f;
  float startWidth = 0.4f;
  float endWidth = 0;
  eng::Color startColor{1, 1, 1, 1};
  eng::Color endColor{1, 1, 1, 0};
  bool emitting = true;

  void clear();
  // The kept points, oldest first.
  const std::vector<Point>& points() const { return points_; }
  const std::vector<eng::StripPoint>& stripPoints() const override { return strip_; }

  void onEnable() override;
  void lateUpdate() override;

 private:
  void buildStrip(float now);

  std::vector<Point> points_;
  std::vector<eng::StripPoint> strip_;
};

}  // namespace services::kit
