/*
 * Gives each spark a pseudo-random place and size that depend only on the pose number, the spark's
 * index and a channel. start() records the laid-out poses, and update() works from those records,
 * so the jumps never add up to a drift.
 */
#include "content/gameplay/Sparks.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace content {
namespace {

// A well-mixed number in [0, 1) from a pose's number, a spark and a channel (no random draws: the
// run's random numbers are the simulation's).
float noise(long long step, size_t spark, uint32_t channel) {
  uint64_t h = static_cast<uint64_t>(step) * 0x9E3779B97F4A7C15ull ^ (spark + 1) * 0xC2B2AE3D27D4EB4Full ^
               (channel + 1) * 0x165667B19E3779F9ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace

void Sparks::start() {
  for (const auto& c : gameObject().children())
    if (c->name().rfind("Spark", 0) == 0)
      sparks_.push_back(
          {eng::Ref<eng::SceneObject>(c.get()), c->transform().localPosition, c->transform().localScale});
}

void Sparks::update() {
  // At rate 12, every frame from 0.5 s up to about 0.583 s falls in step 6 and only the first one
  // writes.
  const long long step = static_cast<long long>(std::floor(eng::Time::time() * rate));
  if (step == step_) return;
  step_ = step;
  for (size_t i = 0; i < sparks_.size(); ++i) {
    const Spark& s = sparks_[i];
    if (!s.object) continue;
    const eng::Vec3 off{noise(step, i, 0) * 2 - 1, noise(step, i, 1) * 2 - 1, noise(step, i, 2) * 2 - 1};
    eng::Transform& t = s.object->transform();
    t.localPosition = s.position + off * jump;
    t.localScale = s.scale * (0.4f + 0.8f * noise(step, i, 3));
  }
}

}  // namespace content
