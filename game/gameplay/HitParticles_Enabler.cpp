/*
 * Schedules its own object's destruction on the first frame, in scaled time.
 */
#include "game/gameplay/HitParticles_Enabler.h"

#include "engine/core/SceneObject.h"

namespace gb {

void HitParticles_Enabler::start() { eng::destroy(&gameObject(), kLifetime); }

}  // namespace gb
