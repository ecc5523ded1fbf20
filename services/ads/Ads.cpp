/*
 * Forwards the ads SDK's free functions to the detail::Core that install() builds and publishes.
 * Calls open to any thread fetch it through Core::current(); the controls of the ad on screen go
 * through the current runtime's AdsSystem instead and assert the main thread. Without an SDK,
 * setters do nothing and queries fall back to a neutral answer.
 */
#include "services/ads/Ads.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/ads/AdsCore.h"
#include "services/ads/AdsSystem.h"

namespace services::ads {
namespace {

// For calls that change something: without an SDK it logs which call was made and returns null.
// The shared pointer keeps the Core alive until the caller is done with it. Plain queries ask
// Core::current() themselves and so stay silent.
std::shared_ptr<detail::Core> core(const char* what) {
  auto c = detail::Core::current();
  if (!c) eng::Log::write(std::string("Ads: ") + what + " needs the ads SDK, and none is installed");
  return c;
}

// The controls work on the SDK of the current runtime, on its main thread.
detail::Core* mainCore() {
  // Without a runtime, or without the SDK's system in it, the controls answer false or None, or do
  // nothing, and log no line.
  if (!eng::Runtime::exists()) return nullptr;
  auto* system = eng::Runtime::current().findSystem<AdsSystem>();
  if (!system) return nullptr;
  assert(system->core().onMainThread() && "the ads controls are for the main thread");
  return &system->core();
}

}  // namespace

void install(eng::Runtime& runtime, const AdsOptions& options) {
  assert(!runtime.findSystem<AdsSystem>() && "the ads SDK is already installed in this runtime");
  // An explicit config wins over configFile, which then isn't read.
  AdsConfig config = options.config               ? *options.config
                     : options.configFile.empty() ? AdsConfig::defaults()
                                                  : AdsConfig::fromFile(options.configFile);
  // Settled before the configuration is moved into the Core; a later change would touch only the
  // moved-from local.
  if (options.seed) config.seed = *options.seed;
  auto c = std::make_shared<detail::Core>(runtime, std::move(config), options);
  // Started before setCurrent publishes it, so calls from other threads don't find a Core whose
  // start() is still running.
  c->start();
  detail::Core::setCurrent(c);
  runtime.addSystem<AdsSystem>(c);
  c->beginFrame();  // the screen and the reachability of now, for loads before the first frame
}

bool installed() { return detail::Core::current() != nullptr; }

void setRequestConfiguration(const RequestConfiguration& configuration) {
  if (auto c = core("setRequestConfiguration")) c->setRequestConfiguration(configuration);
}

RequestConfiguration requestConfiguration() {
  auto c = detail::Core::current();
  return c ? c->requestConfiguration() : RequestConfiguration{};
}

void initialize(std::function<void(const InitializationStatus&)> completion) {
  if (auto c = core("initialize")) c->initialize(std::move(completion));
}

bool isInitialized() {
  auto c = detail::Core::current();
  return c && c->initialized();
}

const char* fullScreenFormatName(FullScreenFormat format) {
  switch (format) {
    case FullScreenFormat::None:
      return "none";
    case FullScreenFormat::Interstitial:
      return "interstitial";
    case FullScreenFormat::Rewarded:
      return "rewarded";
    case FullScreenFormat::RewardedInterstitial:
      return "rewarded-interstitial";
    case FullScreenFormat::AppOpen:
      return "app-open";
  }
  return "none";
}

bool fullScreenFormatFromName(const std::string& name, FullScreenFormat& out) {
  // None is in the list too, so "none" parses successfully; a false return means unknown text and
  // leaves out as it was.
  for (FullScreenFormat f :
       {FullScreenFormat::None, FullScreenFormat::Interstitial, FullScreenFormat::Rewarded,
        FullScreenFormat::RewardedInterstitial, FullScreenFormat::AppOpen})
    if (name == fullScreenFormatName(f)) {
      out = f;
      return true;
    }
  return false;
}

FullScreenFormat fullScreenFormat() {
  detail::Core* c = mainCore();
  return c ? c->presentedFormat() : FullScreenFormat::None;
}

bool closeFullScreen() {
  detail::Core* c = mainCore();
  return c && c->closePresented();
}

bool watchToEnd() {
  detail::Core* c = mainCore();
  return c && c->watchPresentedToEnd();
}

void failNextShow() {
  if (detail::Core* c = mainCore()) c->failNextShow();
}

bool bannerShown(BannerKind kind) {
  detail::Core* c = mainCore();
  return c && c->bannerShown(kind);
}

void setFaultInjection(const FaultInjection& faults) {
  if (auto c = core("setFaultInjection")) c->setFaults(faults);
}

std::vector<MediationRecord> mediationRecords() {
  auto c = detail::Core::current();
  return c ? c->mediationRecords() : std::vector<MediationRecord>{};
}

void forceAdapter(const std::string& adapterName) {
  if (auto c = core("forceAdapter")) c->forceAdapter(adapterName);
}

std::string forcedAdapter() {
  auto c = detail::Core::current();
  return c ? c->forcedAdapter() : std::string{};
}

bool waitForIdle(std::chrono::milliseconds bound) {
  auto c = detail::Core::current();
  // Without an SDK there is no work to wait for, so the answer is true.
  return !c || c->waitForIdle(bound);
}

}  // namespace services::ads
