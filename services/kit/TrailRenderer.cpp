/*
 * Keeps a list of timed positions, oldest first, and rebuilds the drawn strip from it every frame,
 * newest first.
 */
#include "services/kit/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace services::kit {

void TrailRenderer::clear() {
  points_.clear();
  strip_.clear();
}

void TrailRenderer::onEnable() { clear(); }

void TrailRenderer::lateUpdate() {
  const float now = eng::Time::time();
  if (time > 0) {
    std::erase_if(points_, [&](const Point& p) { return now - p.bornAt > time; });
  } else {
    points_.clear();
  }
  const eng::Vec3 here = transform().position();
  if (emitting && time > 0 &&
      (points_.empty() || eng::Vec3::distance(points_.back().position, here) >= minVertexDistance))
    points_.push_back(Point{here, now});
  // Rebuilt even when no point was added, since ages and the object's position change anyway.
  buildStrip(now);
}

void TrailRenderer::buildStrip(float now) {
  strip_.clear();
  if (points_.empty()) return;
  auto at = [&](eng::Vec3 position, float age) {
    // With time 2, a point aged 0.5 gets t 0.25, so widths 0.4 to 0 give 0.3.
    const float t = time > 0 ? eng::math::clamp01(age / time) : 1.0f;
    strip_.push_back(eng::StripPoint{position, eng::math::lerp(startWidth, endWidth, t),
                                     eng::Color::lerp(startColor, endColor, t)});
  };
  const eng::Vec3 here = transform().position();
  // Skipped when the newest point is exactly here, which would make a zero-length segment.
  if (emitting && points_.back().position != here) at(here, 0);
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) at(it->position, now - it->bornAt);
  if (strip_.size() < 2) strip_.clear();
}

}  // namespace services::kit
