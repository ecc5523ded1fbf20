/*
 * Pulses the trail by a sequence that rewrites the renderer's time in small steps until the
 * renderer is gone.
 */
#include "game/gameplay/TrailEffectManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "services/kit/TrailRenderer.h"

namespace gb {

void TrailEffectManager::start() {
  trailRender = getComponent<services::kit::TrailRenderer>();
  if (!trailRender) {
    eng::Log::write("TrailEffectManager on '" + gameObject().path() +
                    "': no TrailRenderer on its object, no pulse");
    return;
  }
  startSequence(Pulse());
}

eng::Sequence TrailEffectManager::Pulse() {
  while (trailRender) {
    float& time = trailRender->time;
    // From 0.12 the steps give 0.07, 0.12, 0.12, 0.07: the repeated 0.12 is the step that only
    // clears isMoveUp.
    if (!isMoveUp && time > 0.1f)
      time -= 0.05f;
    else
      isMoveUp = true;
    if (isMoveUp && time < 0.1f)
      time += 0.05f;
    else
      isMoveUp = false;
    co_await eng::WaitSeconds{0.1f};
  }
}

}  // namespace gb
