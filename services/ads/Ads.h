#pragma once
// The simulated mobile ads SDK with mediation: the entry points (install, request configuration,
// initialization) and the headless controls of the test ads on screen. The ad formats are in
// BannerView.h, InterstitialAd.h, RewardedAd.h, RewardedInterstitialAd.h and AppOpenAd.h.
//
// Threads and time. The SDK runs one worker thread with a queue of work, each task due at a time
// of the runtime's unscaled clock: every load completes there after its latency, and every
// callback (loads, initialization, and the opening / closed / reward / paid / failed-to-show
// callbacks of a show) is delivered on that thread by default. The worker runs in step with the
// frames: at the start of each frame (the SDK's system's beginFrame) the main loop tells it the
// frame's time and waits while it runs every task due by then, in the order they fall due (ties in
// the order they were posted); work posted during a frame, even with no delay, is due from the next
// frame on. A latency never costs wall time, and the same run delivers the same callbacks on the
// same frames on any machine; in the window, whose clock is real time, latencies are real time.
// With callbacksOnMainThread the callbacks are delivered instead on the main thread, in the same
// beginFrame, right after the worker's pass, in the order they became due. Every operation may be
// called from any thread; show() called off the main thread puts the ad on screen at the start of
// the next frame. The headless controls below are main-thread only.
//
// Showing a full-screen ad puts a test ad above everything (a canvas of the objects that
// survive scene loads): the app loses focus (eng::Runtime::setFocus(false)) and the UI system's
// inputBlockedReason is set, so the game's UI takes no pointer input; the ad's own controls still
// work (their canvas is exempt from the block). Interstitial and app-open ads show a close
// control "AdClose" after closeDelaySeconds; rewarded kinds count rewardSeconds down, earn the
// reward when the countdown ends and show "AdClose" from the start (closing early earns nothing).
// Closing lifts the block and gives the focus back before the closed callback goes out (with the
// configuration's closedBeforeFocus, the closed callback goes first and the focus follows). Loaded,
// shown banners are drawn at their position and pixel size.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "services/ads/AdTypes.h"
#include "services/ads/AdsConfig.h"

namespace eng {
class Runtime;
}

namespace services::ads {

struct AdsOptions {
  // The JSON configuration (see AdsConfig.h); empty: the built-in defaults.
  std::filesystem::path configFile;
  // Replaces the file's configuration altogether (tests).
  std::optional<AdsConfig> config;
  bool callbacksOnMainThread = false;
  // Overrides the configuration's seed.
  std::optional<uint64_t> seed;
  // Multiplies every latency and delay of the worker (loads, initialization, injected delays);
  // 0 makes them all due at once.
  double latencyScale = 1;
};

// Adds the SDK's system to the runtime (once per runtime, on its main thread). The SDK lives as
// long as the runtime; a simulated app restart brings it back to a fresh process's state
// (uninitialized, nothing loaded, nothing on screen, pending callbacks dropped).
void install(eng::Runtime& runtime, const AdsOptions& options);
// True while an SDK is installed in some runtime.
bool installed();

void setRequestConfiguration(const RequestConfiguration& configuration);
RequestConfiguration requestConfiguration();
// Initializes the mediation adapters; completion gets each adapter's name and state after the
// configuration's initialization latency. A later call completes again with the same status.
// Loads made before initialization work too.
void initialize(std::function<void(const InitializationStatus&)> completion);
bool isInitialized();

// ---- headless controls (main thread)

enum class FullScreenFormat { None, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
// "none", "interstitial", "rewarded", "rewarded-interstitial", "app-open"
const char* fullScreenFormatName(FullScreenFormat format);
bool fullScreenFormatFromName(const std::string& name, FullScreenFormat& out);

// The format of the full-screen ad on screen (None when there is none).
FullScreenFormat fullScreenFormat();
// Closes the full-screen ad on screen as its close control does, at once, whether or not the
// control shows yet; false when no ad is on screen.
bool closeFullScreen();
// Runs the ad on screen to its end: a rewarded countdown finishes (the reward is earned), an
// interstitial's close control shows. The ad stays on screen; false when there is none.
bool watchToEnd();
// The next show of a full-screen ad fails to show (failed-to-show / failed-to-present callback).
void failNextShow();
// True while a loaded banner view of the kind is shown (drawn).
bool bannerShown(BannerKind kind);
void setFaultInjection(const FaultInjection& faults);

// The mediation debugger: the last 20 ad requests as mediated, oldest first (a banner's paid value
// adds up over its impressions).
std::vector<MediationRecord> mediationRecords();
// Forces every later load to the one adapter (it serves when the load fills); "" brings back the
// whole waterfall.
void forceAdapter(const std::string& adapterName);
std::string forcedAdapter();

// Main thread, between frames: lets the worker run every task due by the current frame's time and
// waits for it, at most for bound; true when none of them is left undone. Work due later (a load
// with latency still to run, a held callback) stays queued for the frames that reach its time.
// With callbacksOnMainThread the callbacks are then queued for the main thread and arrive in the
// next frame.
bool waitForIdle(std::chrono::milliseconds bound);

}  // namespace services::ads
