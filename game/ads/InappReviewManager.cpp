/*
 * Runs the review request as a sequence and keeps its handle, which requesting() asks for
 * progress.
 */
#include "game/ads/InappReviewManager.h"

#include "engine/core/Log.h"

namespace gb {

void InappReviewManager::showRateMenu() { request_ = startSequence(requireRate()); }

eng::Sequence InappReviewManager::requireRate() {
  eng::Log::write("In-app review requested");
  co_await eng::WaitRealtime{0.1f};
}

}  // namespace gb
