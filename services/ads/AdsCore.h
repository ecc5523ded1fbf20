#pragma once
// Inside the simulated ads SDK (not for game code): the worker thread with its queue of work due
// at times of the runtime's clock, the delivery of callbacks (worker or main thread, with the injected
// faults), the seeded decisions (fill, latency, show failure, paid value), the full-screen presentation and
// the banner views on screen. One Core per installed SDK, shared by its system and the ad objects (which hold
// it weakly); everything here is thread-safe unless marked "main thread".
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "services/ads/Ads.h"
#include "services/ads/AdsConfig.h"

namespace eng {
class Runtime;
class SceneObject;
class UiCanvas;
}  // namespace eng

namespace services::ads {
class BannerView;
class FullScreenAd;
class FullScreenAdOverlay;
}  // namespace services::ads

namespace services::ads::detail {

// Shown while a full-screen ad blocks the game's UI.
inline constexpr const char* kInputBlockedReason = "a full-screen ad is on screen";
// Canvas orders above anything a game uses: banners, and full-screen ads over them.
inline constexpr int kBannerSortOrder = 1'000'000;
inline constexpr int kFullScreenSortOrder = 1'000'001;

struct LoadOutcome {
  double latencySeconds = 0;  // already scaled
  std::optional<AdError> error;
  ResponseInfo responseInfo;  // of a filled load
};

class Core : public std::enable_shared_from_this<Core> {
 public:
  Core(eng::Runtime& runtime, AdsConfig config, const AdsOptions& options);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // The SDK of the runtime that installed one (none when none is installed).
  static std::shared_ptr<Core> current();
  static void setCurrent(const std::shared_ptr<Core>& core);

  // Starts the worker; separate from construction so the worker never sees a half-built Core.
  void start();
  // Stops the worker (after the task it is running) and drops everything queued.
  void shutdown();
  // Back to a fresh process's state; pending work and callbacks of before are dropped. Waits for
  // a callback that is running on the worker to return. Main thread.
  void reset();

  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
  bool callbacksOnMainThread() const { return mainDelivery_; }

  // ---- worker and delivery
  // Delivers a callback delaySeconds (already scaled) plus any injected delay after the time the
  // main loop last told (see beginFrame), on the worker or the main thread as configured,
  // duplicated or reordered by the injected faults.
  void postCallback(double delaySeconds, const std::function<void()>& callback);
  // Runs fn on the main thread: at once when called there, else at the start of the next frame.
  void runOnMain(std::function<void()> fn);
  // Queues fn for the main thread's next beginFrame, from any thread (the main thread included).
  void queueOnMain(std::function<void()> fn);
  // Main thread, at the start of a frame: reads the screen and the network reachability for the
  // worker, tells the worker the frame's time (the runtime's unscaled clock) and waits while it
  // runs every task due by then, then runs what was queued for the main thread.
  void beginFrame();
  // The worker runs the tasks due by the time last told and the caller waits for them, at most
  // for bound; true when none of them is left undone. Tasks due later stay queued.
  bool waitForIdle(std::chrono::milliseconds bound);

  // ---- decisions (seeded)
  // Decides a load and records it (mediationRecords) with the request's consent flag.
  LoadOutcome decideLoad(const std::string& adUnitId, const AdRequest& request = {});
  std::optional<AdError> decideShowFailure(const std::string& adUnitId);
  AdValue paidValue(const std::string& adUnitId);
  Reward reward(const std::string& adUnitId) const;
  // The screen the banners are sized for (as last read on the main thread).
  void screen(int& w, int& h, float& dpi) const;

  // ---- the mediation debugger
  std::vector<MediationRecord> mediationRecords() const;
  void forceAdapter(const std::string& name);
  std::string forcedAdapter() const;

  // ---- configuration and initialization
  void setRequestConfiguration(const RequestConfiguration& c);
  RequestConfiguration requestConfiguration() const;
  void initialize(std::function<void(const InitializationStatus&)> completion);
  bool initialized() const;
  void setFaults(const FaultInjection& faults);
  void failNextShow();
  const AdsConfig& config() const { return config_; }

  // ---- full-screen ads (main thread)
  // Puts the ad on screen, or reports why it cannot be shown through its failed-to-show callback.
  void present(const std::shared_ptr<FullScreenAd>& ad);
  FullScreenFormat presentedFormat() const;
  bool closePresented();
  bool watchPresentedToEnd();

  // ---- banners
  void addBanner(const std::shared_ptr<BannerView>& banner);
  bool bannerShown(BannerKind kind) const;
  // Main thread, before the UI is drawn: the banner overlay follows the banner views.
  void syncBanners();

 private:
  struct TaskKey {
    double due;    // on the runtime's unscaled clock
    uint64_t seq;  // posting order among tasks due at the same time
    friend bool operator<(const TaskKey& a, const TaskKey& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    }
  };
  struct Task {
    uint64_t generation;
    std::function<void()> fn;
  };
  struct Presentation {
    std::shared_ptr<FullScreenAd> ad;
    eng::Ref<eng::SceneObject> root;
    eng::Ref<FullScreenAdOverlay> overlay;
    bool tookFocus = false;
  };
  struct BannerSlot {
    std::weak_ptr<BannerView> view;
    eng::Ref<eng::SceneObject> object;
  };

  // Queued work taken out under the lock, to be freed after it: what the closures hold may
  // call into the SDK as it goes.
  struct Dropped {
    std::map<TaskKey, Task> tasks;
    std::vector<std::function<void()>> work;
  };
  Dropped dropQueuedLocked();
  void workerLoop();
  void postLocked(double delaySeconds, std::function<void()> fn);
  // A task due by now_ waits in the queue.
  bool dueLocked() const;
  // Lets the worker run what is due by `now`; see waitForIdle.
  bool runDue(double now, std::chrono::milliseconds bound);
  void deliver(std::function<void()> callback);  // worker
  void dispatch(std::function<void()> callback);
  void finishPresentation();
  void rewardEarned();
  void overlayGone(const FullScreenAdOverlay* overlay);
  void failShow(const std::shared_ptr<FullScreenAd>& ad, const AdError& error);
  void bannerClicked(const std::weak_ptr<BannerView>& view);
  eng::UiCanvas* bannerCanvas();

  eng::Runtime& runtime_;
  const AdsConfig config_;
  const bool mainDelivery_;
  const double latencyScale_;
  const std::thread::id mainThread_;

  mutable std::mutex mutex_;
  std::condition_variable workCv_;
  std::condition_variable idleCv_;
  std::map<TaskKey, Task> tasks_;
  uint64_t seq_ = 0;
  double now_ = 0;         // the time the main loop last told
  bool passOpen_ = false;  // the worker may run due tasks (only while the main thread waits)
  uint64_t generation_ = 0;
  bool running_ = false;
  bool stop_ = false;
  std::optional<std::function<void()>> held_;  // an out-of-order callback waiting to be overtaken
  uint64_t heldToken_ = 0;
  std::deque<std::function<void()>> mainQueue_;
  eng::RandomSource random_;
  uint64_t responseCounter_ = 0;
  FaultInjection faults_;
  std::deque<MediationRecord> mediation_;
  uint64_t mediationCount_ = 0;
  std::string forcedAdapter_;
  void notePaid(const std::string& responseId, const AdValue& value);
  bool failNextShow_ = false;
  RequestConfiguration requestConfiguration_;
  bool initialized_ = false;
  bool reachable_ = true;
  int screenW_ = 1280, screenH_ = 720;
  float dpi_ = 160;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::thread worker_;

  // Main thread only.
  std::optional<Presentation> presentation_;
  std::vector<BannerSlot> bannerSlots_;
  std::vector<std::shared_ptr<BannerView>> bannerViews_;  // syncBanners' scratch
  eng::Ref<eng::UiCanvas> bannerCanvas_;
};

}  // namespace services::ads::detail
