#include "services/ads/AdsSystem.h"

#include "services/ads/AdsCore.h"

namespace services::ads {

AdsSystem::AdsSystem(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}

AdsSystem::~AdsSystem() {
  core_->shutdown();
  if (detail::Core::current() == core_) detail::Core::setCurrent(nullptr);
}

void AdsSystem::beginFrame() { core_->beginFrame(); }

// Runs after the frame's hooks and before any system draws the UI, so a banner shown or hidden
// during the frame is drawn (or not) in the same frame.
void AdsSystem::drawScene() { core_->syncBanners(); }

void AdsSystem::reset() { core_->reset(); }

}  // namespace services::ads
