/*
 * Runs the ads simulation on the runtime's clock: beginFrame stores the frame's time, opens a pass
 * in which the worker runs the tasks that are due, then drains the main-thread queue. Loads, shows
 * and banner events draw on one seeded random source, and their results go out through
 * postCallback, from there by way of the task map or straight into mainQueue_. mutex_ guards the
 * state the threads share and is released before a queued callback runs, since callbacks call back
 * in. The presentation and the banner slots are used without it, on the main thread alone. start
 * has to come before the first frame with due work, because without a worker that frame waits out
 * its full bound.
 */
#include "services/ads/AdsCore.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Web.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"
#include "services/ads/BannerView.h"
#include "services/ads/FullScreenAd.h"
#include "services/ads/FullScreenAdOverlay.h"

namespace services::ads::detail {
namespace {

std::mutex g_currentMutex;
// Weak, so this global keeps no Core alive; current() yields null once the last owner has let go.
std::weak_ptr<Core> g_current;

// How long a frame waits for the worker to finish what is due before it goes on without it (a
// callback that never returns); far beyond any callback's run time.
constexpr std::chrono::seconds kDueWorkBound{10};

AdError error(AdErrorCode code, std::string message) {
  AdError e;
  e.code = code;
  e.message = std::move(message);
  return e;
}

}  // namespace

// The constructing thread becomes the main thread for good, so construct on the thread that calls
// beginFrame. The seed and the faults are read from config_, which is declared and so initialized
// before them, because the parameter has been moved from by then. A negative latency scale counts
// as 0.
Core::Core(eng::Runtime& runtime, AdsConfig config, const AdsOptions& options)
    : runtime_(runtime),
      config_(std::move(config)),
      mainDelivery_(options.callbacksOnMainThread),
      latencyScale_(std::max(0.0, options.latencyScale)),
      mainThread_(std::this_thread::get_id()),
      random_(config_.seed),
      faults_(config_.faults) {}

Core::~Core() { shutdown(); }

std::shared_ptr<Core> Core::current() {
  std::lock_guard lock(g_currentMutex);
  return g_current.lock();
}

void Core::setCurrent(const std::shared_ptr<Core>& core) {
  std::lock_guard lock(g_currentMutex);
  g_current = core;
}

void Core::start() {
  std::lock_guard lock(mutex_);
  assert(!worker_.joinable() && "the ads worker is already running");
  // Cleared here so that a Core that was shut down can be started again.
  stop_ = false;
  // The new thread first takes mutex_, which is held here, so it looks at the state only after
  // worker_ is assigned.
  worker_ = std::thread([this] { workerLoop(); });
}

void Core::shutdown() {
  // Declared outside the locked block so the closures are freed with mutex_ released. The mutex is
  // not recursive, and a capture whose destructor calls into Core would otherwise block on it.
  Dropped dropped;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    dropped = dropQueuedLocked();
  }
  // The worker sleeps without a time limit, so it has to be woken to see stop_.
  workCv_.notify_all();
  // A thread cannot join itself, so a shutdown called from a worker callback skips the join; the
  // loop sees stop_ once that callback returns.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
  idleCv_.notify_all();
}

// The caller holds mutex_. Closures are moved out, not cleared in place, so what they capture
// lives on until the caller drops the result.
Core::Dropped Core::dropQueuedLocked() {
  Dropped d;
  d.tasks.swap(tasks_);
  if (held_) d.work.push_back(std::move(*held_));
  held_.reset();
  for (auto& fn : mainQueue_) d.work.push_back(std::move(fn));
  mainQueue_.clear();
  return d;
}

void Core::reset() {
  std::unique_lock lock(mutex_);
  // Tasks carry the generation they were posted in, and workerLoop discards one whose number is no
  // longer current.
  ++generation_;
  Dropped before = dropQueuedLocked();
  // Waiting releases mutex_, which the running task may need in order to finish. Called from a
  // worker task this would wait for that task's own end.
  idleCv_.wait(lock, [this] { return !running_; });
  // Those tasks carry the new generation, since postLocked stamps the current one, so the
  // generation test would let them run; this second drop is what removes them.
  Dropped handedOn = dropQueuedLocked();  // what the task that was running queued
  now_ = 0;                               // the runtime's clock starts again from zero
  // Seeding again makes the same calls after a reset meet the same fills, latencies and prices as
  // in a fresh process.
  random_.seed(config_.seed);
  responseCounter_ = 0;
  faults_ = config_.faults;
  failNextShow_ = false;
  mediation_.clear();
  mediationCount_ = 0;
  forcedAdapter_.clear();
  requestConfiguration_ = {};
  initialized_ = false;
  banners_.clear();
  // Unlocked by hand because before and handedOn free their closures at the end of the function,
  // and that must happen without the lock.
  lock.unlock();
  presentation_.reset();
  bannerSlots_.clear();
  bannerCanvas_ = nullptr;
  idleCv_.notify_all();
}

// ---- worker

// The worker runs only while the main thread waits for it (a pass of runDue), so what the
// callbacks do lands at the same point of the frame in every run, however fast the machine.
void Core::workerLoop() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // Both conditions are tested again after each wake-up, so a spurious one or a notice outside a
    // pass just sends the worker back to sleep. The notice to idleCv_ lets a waiting runDue or
    // reset check its own condition.
    if (!passOpen_ || !dueLocked()) {
      idleCv_.notify_all();
      workCv_.wait(lock);
      continue;
    }
    auto first = tasks_.begin();
    // Taken out of the map before unlocking, because other threads may add to tasks_ or swap it
    // away while the task runs.
    Task task = std::move(first->second);
    tasks_.erase(first);
    if (task.generation != generation_) continue;
    // The task is no longer in tasks_, so this flag is what tells runDue and reset that work is
    // still in progress.
    running_ = true;
    // Tasks post further work and dispatch callbacks, both of which lock mutex_.
    lock.unlock();
    task.fn();
    task.fn = nullptr;  // what the task held goes before the worker reports idle
    lock.lock();
    running_ = false;
    idleCv_.notify_all();
  }
}

void Core::postLocked(double delaySeconds, std::function<void()> fn) {
  tasks_.emplace(TaskKey{now_ + std::max(0.0, delaySeconds), seq_++}, Task{generation_, std::move(fn)});
}

// The map is ordered by due time, so the first entry answers for all of them.
bool Core::dueLocked() const { return !tasks_.empty() && tasks_.begin()->first.due <= now_; }

bool Core::runDue(double now, std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  now_ = now;
  // With nothing due and nothing running, or after shutdown, there is nothing to wait for and no
  // pass is opened.
  if (stop_ || (!dueLocked() && !running_)) return true;
  passOpen_ = true;
  workCv_.notify_all();
  // The wait gives up mutex_ so the worker can proceed. A task that posts more work with no delay
  // makes it due at now_, so it runs in this same pass; with now_ at 5, work posted for 0.5 later
  // stays until a pass at 5.5 or after.
  const bool done = idleCv_.wait_for(lock, bound, [this] { return stop_ || (!running_ && !dueLocked()); });
  // After a timeout this stops the worker from starting another task, while the one in progress
  // goes on to its end.
  passOpen_ = false;
  return done;
}

void Core::postCallback(double delaySeconds, const std::function<void()>& callback) {
  {
    std::lock_guard lock(mutex_);
    // After shutdown new callbacks are discarded.
    if (stop_) return;
    // The caller's delay is already scaled and the injected one is not: 0.5 s with an injected 2 s
    // at scale 0.25 gives 1 s.
    const double delay = delaySeconds + faults_.delaySeconds * latencyScale_;
    const int copies = faults_.duplicate ? 2 : 1;
    // A callback from the main thread for the main thread, due at once: straight to its queue,
    // so it arrives at the start of the next frame for certain.
    if (mainDelivery_ && delay <= 0 && !faults_.outOfOrder && onMainThread()) {
      for (int i = 0; i < copies; ++i) mainQueue_.push_back(callback);
      return;
    }
    // Both copies of a duplicate share one due time and take consecutive sequence numbers, so they
    // are delivered one right after the other.
    for (int i = 0; i < copies; ++i) postLocked(delay, [this, callback] { deliver(callback); });
  }
  // Matters when another thread posts due work during an open pass; outside a pass the worker
  // wakes and sleeps again.
  workCv_.notify_all();
}

// With reordering on, callbacks swap in pairs: the first is held back and the next goes ahead of
// it, so A, B, C, D arrive as B, A, D, C. If no second one comes, a timed task releases the held
// one alone, also when the fault has been switched off meanwhile.
void Core::deliver(std::function<void()> callback) {
  std::unique_lock lock(mutex_);
  if (!faults_.outOfOrder) {
    lock.unlock();
    dispatch(std::move(callback));
    return;
  }
  if (held_) {
    std::function<void()> overtaken = std::move(*held_);
    held_.reset();
    lock.unlock();
    dispatch(std::move(callback));
    dispatch(std::move(overtaken));
    return;
  }
  held_ = std::move(callback);
  // Marks this particular hold. If A is held under token 1 and overtaken, and C is then held under
  // token 2, A's timer finds 2 instead of 1 and leaves C alone.
  const uint64_t token = ++heldToken_;
  postLocked(faults_.holdSeconds * latencyScale_, [this, token] {
    std::unique_lock l(mutex_);
    if (!held_ || heldToken_ != token) return;
    std::function<void()> late = std::move(*held_);
    held_.reset();
    l.unlock();
    dispatch(std::move(late));
  });
  lock.unlock();
  workCv_.notify_all();
}

// Call without mutex_ held: one path locks it and the other runs the callback right here. With
// main-thread delivery, what a pass dispatches runs in the same frame, because beginFrame drains
// the queue after the pass.
void Core::dispatch(std::function<void()> callback) {
  if (mainDelivery_) {
    std::lock_guard lock(mutex_);
    mainQueue_.push_back(std::move(callback));
    return;
  }
  callback();
}

// On the main thread fn runs ahead of anything already waiting in mainQueue_.
void Core::runOnMain(std::function<void()> fn) {
  if (onMainThread()) {
    fn();
    return;
  }
  std::lock_guard lock(mutex_);
  mainQueue_.push_back(std::move(fn));
}

void Core::beginFrame() {
  const bool reachable = eng::Web::reachability() != eng::NetworkReachability::NotReachable;
  // These sizes stand when the runtime has no platform system.
  int w = 1280, h = 720;
  float dpi = 160;
  if (auto* platform = runtime_.findSystem<eng::PlatformSystem>()) {
    w = platform->width;
    h = platform->height;
    dpi = platform->dpi;
  }
  {
    std::lock_guard lock(mutex_);
    reachable_ = reachable;
    screenW_ = w;
    screenH_ = h;
    dpi_ = dpi;
  }
  if (!runDue(runtime_.clock().realtime, kDueWorkBound))
    eng::Log::write("Ads: the SDK's thread is still busy with a callback after " +
                    std::to_string(kDueWorkBound.count()) + " s; the frame goes on without it");
  std::optional<std::deque<std::function<void()>>> work;  // made only when there is some
  {
    std::lock_guard lock(mutex_);
    // The queue is swapped out whole, so the callbacks run without the lock and whatever they
    // queue waits for the next frame. A callback that queues itself again therefore cannot keep
    // this frame from ending.
    if (!mainQueue_.empty()) work.emplace().swap(mainQueue_);
  }
  if (work)
    for (auto& fn : *work) fn();
}

// Uses the time last told, so the clock does not advance. It leaves mainQueue_ alone: with
// main-thread delivery the callbacks still need a beginFrame to run.
bool Core::waitForIdle(std::chrono::milliseconds bound) {
  double now;
  {
    std::lock_guard lock(mutex_);
    now = now_;
  }
  return runDue(now, bound);
}

// ---- decisions

LoadOutcome Core::decideLoad(const std::string& adUnitId, const AdRequest& request) {
  // The worker reads the reachability the main thread last saw; the main thread asks afresh.
  std::optional<bool> reachableNow;
  if (onMainThread()) reachableNow = eng::Web::reachability() != eng::NetworkReachability::NotReachable;
  std::lock_guard lock(mutex_);
  if (reachableNow) reachable_ = *reachableNow;
  const UnitConfig& unit = config_.unit(adUnitId);
  LoadOutcome out;
  out.latencySeconds =
      random_.range(static_cast<float>(unit.minLatencySeconds), static_cast<float>(unit.maxLatencySeconds)) *
      latencyScale_;
  // Latency and fill are both drawn before the outcome is chosen, so a load refused for its id or
  // the network uses the same draws as a filled one and later seeded outcomes do not shift.
  const float draw = random_.value();
  if (adUnitId.empty()) {
    out.error = error(AdErrorCode::InvalidRequest, "Invalid request: the ad unit id is empty.");
  } else if (!reachable_) {
    out.error = error(AdErrorCode::NetworkError, "Network error: the device has no network connection.");
  } else if (!(unit.fillRate >= 1 || draw < unit.fillRate)) {
    // A rate of 1 or more fills whatever was drawn. At a rate of 0.5 a draw of 0.25 fills and a
    // draw of 0.5 does not.
    out.error = error(AdErrorCode::NoFill, "No fill.");
    // Only a fill and a no-fill get a response id; the two errors above take no number from the
    // counter.
    out.error->responseInfo.responseId = "sim-" + std::to_string(++responseCounter_);
  } else {
    out.responseInfo.responseId = "sim-" + std::to_string(++responseCounter_);
    out.responseInfo.mediationAdapterClassName =
        forcedAdapter_.empty() ? unit.adapterClassName : forcedAdapter_;
  }

  // The waterfall: the other ready adapters in order (none when one is forced), then the serving
  // one, which fills when the load does. No draw of its own: the seeded outcomes stay those of a
  // single decision.
  MediationRecord record;
  record.id = ++mediationCount_;
  record.adUnitId = adUnitId;
  record.nonPersonalized = request.nonPersonalized;
  record.forcedAdapter = forcedAdapter_;
  record.responseId = out.error ? out.error->responseInfo.responseId : out.responseInfo.responseId;
  if (out.error) record.error = out.error->message;
  // A load refused for its id or the network asked no adapter, so its record has no steps.
  if (!out.error || out.error->code == AdErrorCode::NoFill) {
    const std::string serving = forcedAdapter_.empty() ? unit.adapterClassName : forcedAdapter_;
    if (forcedAdapter_.empty())
      for (const AdapterConfig& a : config_.adapters)
        if (a.status.state == AdapterState::Ready && a.name != serving)
          record.steps.push_back({a.name, a.status.latencyMillis, false});
    int spent = 0;
    for (const WaterfallStep& step : record.steps) spent += step.latencyMillis;
    const int total = static_cast<int>(std::lround(out.latencySeconds * 1000));
    // The serving adapter gets the time the others left. A latency of 0.8 s is 800 ms; with others
    // at 150 and 250 it shows 400, and if the others add up to more than 800 it shows 0.
    record.steps.push_back({serving, std::max(0, total - spent), !out.error});
    if (!out.error) record.winner = serving;
  }
  // Only the newest 20 records are kept, so a payment for an older load finds no record to add to.
  mediation_.push_back(std::move(record));
  while (mediation_.size() > 20) mediation_.pop_front();
  return out;
}

std::vector<MediationRecord> Core::mediationRecords() const {
  std::lock_guard lock(mutex_);
  return {mediation_.begin(), mediation_.end()};
}

// An empty name ends the forcing. The name is not checked against the configured adapters.
void Core::forceAdapter(const std::string& name) {
  std::lock_guard lock(mutex_);
  forcedAdapter_ = name;
}

std::string Core::forcedAdapter() const {
  std::lock_guard lock(mutex_);
  return forcedAdapter_;
}

void Core::notePaid(const std::string& responseId, const AdValue& value) {
  std::lock_guard lock(mutex_);
  // An empty id matches nothing, otherwise a payment without an id would land on the loads that
  // failed without one. Amounts add up, so 1500 and then 700 micros read 2200, while the currency
  // is that of the last payment.
  for (MediationRecord& r : mediation_)
    if (!responseId.empty() && r.responseId == responseId) {
      r.paidMicros = r.paidMicros.value_or(0) + value.valueMicros;
      r.currencyCode = value.currencyCode;
    }
}

std::optional<AdError> Core::decideShowFailure(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  // Drawn even when the failure is forced, so asking for one leaves the later seeded outcomes
  // where they were.
  const float draw = random_.value();
  if (failNextShow_) {
    failNextShow_ = false;
    return error(AdErrorCode::InternalError, "The ad failed to show (a failure asked for by failNextShow).");
  }
  if (draw < config_.unit(adUnitId).showFailureRate)
    return error(AdErrorCode::InternalError, "The ad failed to show.");
  return std::nullopt;
}

AdValue Core::paidValue(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  const UnitConfig& unit = config_.unit(adUnitId);
  AdValue v;
  // Spread between the unit's bounds: from 1000 to 5000 micros, a draw of 0.25 gives 2000.
  v.valueMicros =
      unit.minPaidMicros +
      std::llround(static_cast<double>(unit.maxPaidMicros - unit.minPaidMicros) * random_.value());
  v.currencyCode = config_.currencyCode;
  v.precision = config_.precision;
  return v;
}

Reward Core::reward(const std::string& adUnitId) const {
  // No lock is needed, because config_ is const after construction.
  const UnitConfig& unit = config_.unit(adUnitId);
  return Reward{unit.rewardType, unit.rewardAmount};
}

void Core::screen(int& w, int& h, float& dpi) const {
  std::lock_guard lock(mutex_);
  w = screenW_;
  h = screenH_;
  dpi = dpi_;
}

// ---- configuration and initialization

void Core::setRequestConfiguration(const RequestConfiguration& c) {
  std::lock_guard lock(mutex_);
  requestConfiguration_ = c;
}

RequestConfiguration Core::requestConfiguration() const {
  std::lock_guard lock(mutex_);
  return requestConfiguration_;
}

void Core::initialize(std::function<void(const InitializationStatus&)> completion) {
  InitializationStatus status;
  for (const AdapterConfig& a : config_.adapters) status.adapters[a.name] = a.status;
  double latency;
  {
    std::lock_guard lock(mutex_);
    // Only a completed initialization makes the next one immediate; a second call while the first
    // is pending waits the full latency too.
    latency = initialized_ ? 0 : config_.initLatencySeconds * latencyScale_;
  }
  postCallback(latency, [this, status, completion = std::move(completion)] {
    {
      // Set before the completion runs, and even without one, so the completion already sees
      // initialized() as true. The lock ends with this block because the completion may call back
      // in.
      std::lock_guard lock(mutex_);
      initialized_ = true;
    }
    if (!completion) return;
    // With worker delivery this runs on the SDK's thread, where an exception that escapes would
    // end the process.
    try {
      completion(status);
    } catch (const std::exception& e) {
      eng::Log::write(std::string("Exception in the ads initialization callback: ") + e.what());
    }
  });
}

bool Core::initialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void Core::setFaults(const FaultInjection& faults) {
  // Delay and duplication apply to callbacks posted from now on, while reordering is read at
  // delivery and so also affects those already queued.
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

void Core::failNextShow() {
  std::lock_guard lock(mutex_);
  // Stays armed until a show reaches decideShowFailure; a show refused earlier in present does not
  // use it up.
  failNextShow_ = true;
}

// ---- full-screen ads

void Core::failShow(const std::shared_ptr<FullScreenAd>& ad, const AdError& why) {
  // Ad events are posted with a weak pointer and check again on arrival, because the game may
  // release or destroy the ad before the callback is delivered.
  postCallback(0, [weak = std::weak_ptr<FullScreenAd>(ad), why] {
    if (auto a = weak.lock(); a && !a->destroyed()) a->emitFailedToShow(why);
  });
}

void Core::present(const std::shared_ptr<FullScreenAd>& ad) {
  assert(onMainThread() && "full-screen ads are put on screen on the main thread");
  if (ad->destroyed()) {
    eng::Log::write("Ads: show() of a destroyed " + std::string(fullScreenFormatName(ad->format())) +
                    " ad of '" + ad->adUnitId() + "' ignored");
    return;
  }
  if (presentation_) {
    // Claiming would use the ad up; another ad on screen leaves it loaded.
    failShow(ad, error(AdErrorCode::AnotherAdShowing, "Another full-screen ad is on screen."));
    return;
  }
  AdError whyNot;
  if (!ad->claimForShow(whyNot)) {
    failShow(ad, whyNot);
    return;
  }
  // Decided after the claim, so an ad that fails here has already been claimed.
  if (auto failure = decideShowFailure(ad->adUnitId())) {
    failShow(ad, *failure);
    return;
  }

  const std::weak_ptr<FullScreenAd> weak = ad;
  const AdValue value = paidValue(ad->adUnitId());
  notePaid(ad->responseInfo().responseId, value);
  // Opened is posted before paid, and equal delays keep that order unless reordering is injected.
  // Neither runs inside this call; both wait for a later pass or frame, when the overlay is up.
  postCallback(0, [weak] {
    if (auto a = weak.lock(); a && !a->destroyed()) a->emitOpened();
  });
  postCallback(0, [weak, value] {
    if (auto a = weak.lock(); a && !a->destroyed()) a->emitPaid(value);
  });

  FullScreenAdOverlay::Setup setup;
  setup.format = ad->format();
  setup.adUnitId = ad->adUnitId();
  setup.adapterClassName = ad->responseInfo().mediationAdapterClassName;
  setup.closeDelaySeconds = config_.closeDelaySeconds;
  setup.rewardSeconds = config_.rewardSeconds;
  setup.sortOrder = kFullScreenSortOrder;
  const std::weak_ptr<Core> self = weak_from_this();
  // Holds the ad by shared pointer, so it stays alive on screen even if the game drops its own.
  presentation_ = Presentation{ad, nullptr, nullptr, false};
  FullScreenAdOverlay::Handlers handlers;
  handlers.close = [self] {
    if (auto c = self.lock()) c->closePresented();
  };
  handlers.rewardEarned = [self] {
    if (auto c = self.lock()) c->rewardEarned();
  };
  FullScreenAdOverlay* overlay = FullScreenAdOverlay::build(setup);
  // Needs the overlay's address to tell this showing from a later one, which is why the overlay is
  // built before its handlers are set.
  handlers.gone = [self, overlay] {
    if (auto c = self.lock()) c->overlayGone(overlay);
  };
  overlay->setHandlers(std::move(handlers));
  presentation_->overlay = overlay;
  presentation_->root = &overlay->gameObject();

  if (auto* ui = runtime_.findSystem<eng::UiSystem>()) ui->inputBlockedReason = kInputBlockedReason;
  // Read before the focus is taken: if the runtime had none, closing must not give it any.
  presentation_->tookFocus = runtime_.focused();
  runtime_.setFocus(false);
  // Comes last, because the handlers it may set off work on presentation_, which has to be
  // complete by then.
  overlay->advance(0);  // a countdown of 0 s ends at once
}

FullScreenFormat Core::presentedFormat() const {
  return presentation_ ? presentation_->ad->format() : FullScreenFormat::None;
}

bool Core::closePresented() {
  if (!presentation_) return false;
  finishPresentation();
  return true;
}

bool Core::watchPresentedToEnd() {
  if (!presentation_ || !presentation_->overlay) return false;
  presentation_->overlay->watchToEnd();
  return true;
}

void Core::rewardEarned() {
  if (!presentation_) return;
  const std::weak_ptr<FullScreenAd> weak = presentation_->ad;
  const Reward r = reward(presentation_->ad->adUnitId());
  // Posted while the ad is still on screen, so with equal delays the reward arrives before the
  // closed event.
  postCallback(0, [weak, r] {
    if (auto a = weak.lock(); a && !a->destroyed()) a->emitReward(r);
  });
}

void Core::finishPresentation() {
  if (!presentation_) return;  // nothing on screen: a second close of the same showing
  // Taken out and cleared first, so a call that comes back in during the teardown finds nothing on
  // screen.
  Presentation p = std::move(*presentation_);
  presentation_.reset();
  if (p.overlay) {
    p.overlay->setHandlers({});  // closed here: the removal is no news
    // Hides the ad within this call, whenever the destroy below takes effect.
    if (auto* canvas = p.overlay->getComponent<eng::UiCanvas>()) canvas->setEnabled(false);
  }
  if (p.root) eng::destroy(p.root.get());
  // Only the ad's own reason is cleared; a block set by someone else stays.
  if (auto* ui = runtime_.findSystem<eng::UiSystem>(); ui && ui->inputBlockedReason == kInputBlockedReason)
    ui->inputBlockedReason.clear();
  const std::weak_ptr<FullScreenAd> weak = p.ad;
  // The configuration picks the order the game sees: focus first and then the closed event, or the
  // closed event first and the focus later.
  if (!config_.closedBeforeFocus) {
    if (p.tookFocus) runtime_.setFocus(true);
    postCallback(0, [weak] {
      if (auto a = weak.lock(); a && !a->destroyed()) a->emitClosed();
    });
    return;
  }
  const std::weak_ptr<Core> self = weak_from_this();
  const bool giveFocus = p.tookFocus;
  postCallback(0, [weak, self, giveFocus] {
    if (auto a = weak.lock(); a && !a->destroyed()) a->emitClosed();
    // Outside the ad's check, so the focus comes back even when the ad is gone by now.
    if (!giveFocus) return;
    // Queued for the main thread now, run at the start of the frame after next: whatever the
    // callback queued meanwhile (the game's own main-thread hand-over) runs in between.
    if (auto c = self.lock())
      c->queueOnMain([self] {
        if (auto c2 = self.lock()) c2->queueOnMain([&runtime = c2->runtime_] { runtime.setFocus(true); });
      });
  });
}

void Core::queueOnMain(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  mainQueue_.push_back(std::move(fn));
}

void Core::overlayGone(const FullScreenAdOverlay* overlay) {
  // Torn down from outside (a restart, the runtime's end, a destroy of the object): nothing is on
  // screen any more and no callback follows. The focus is left alone: during a teardown there is
  // nobody to tell, and a restart gives it back anyway.
  if (!presentation_ || presentation_->overlay.get() != overlay) return;
  // Reached only for the overlay now on screen, so late word from an earlier one cannot end a
  // later showing.
  presentation_.reset();
  if (auto* ui = runtime_.findSystem<eng::UiSystem>(); ui && ui->inputBlockedReason == kInputBlockedReason)
    ui->inputBlockedReason.clear();
}

// ---- banners

void Core::addBanner(const std::shared_ptr<BannerView>& banner) {
  std::lock_guard lock(mutex_);
  // Pruned on each addition, so released views do not pile up.
  std::erase_if(banners_, [](const auto& w) { return w.expired(); });
  banners_.push_back(banner);
}

bool Core::bannerShown(BannerKind kind) const {
  // Declared outside the lock: the views are questioned, and a last reference is released, with
  // mutex_ free.
  std::vector<std::shared_ptr<BannerView>> views;
  {
    std::lock_guard lock(mutex_);
    for (const auto& w : banners_)
      if (auto v = w.lock()) views.push_back(std::move(v));
  }
  return std::any_of(views.begin(), views.end(), [kind](const auto& v) {
    return v->size().kind() == kind && v->isLoaded() && v->isShown() && !v->destroyed();
  });
}

eng::UiCanvas* Core::bannerCanvas() {
  if (!bannerCanvas_) {
    bannerCanvas_ = eng::ui::makeCanvas("AdsBanners", kBannerSortOrder);
    bannerCanvas_->overlay = true;  // a device view: above everything the game draws
    eng::dontDestroyOnLoad(&bannerCanvas_->gameObject());
    // The old slots belong to the former canvas; syncBanners makes new ones under this one.
    bannerSlots_.clear();
  }
  return bannerCanvas_.get();
}

void Core::bannerClicked(const std::weak_ptr<BannerView>& view) {
  postCallback(0, [view] {
    if (auto v = view.lock(); v && !v->destroyed()) v->onOpening.invoke();
  });
}

void Core::syncBanners() {
  // The views of this frame, in storage kept from frame to frame; none is held past the call.
  std::vector<std::shared_ptr<BannerView>>& views = bannerViews_;
  // A destructor does the clearing so that the early return and an exception are covered too. Left
  // in the list, the shared pointers would keep released views alive.
  struct Release {
    std::vector<std::shared_ptr<BannerView>>& views;
    ~Release() { views.clear(); }
  } release{views};
  views.clear();
  {
    std::lock_guard lock(mutex_);
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    for (const auto& w : banners_)
      if (auto v = w.lock()) views.push_back(std::move(v));
  }
  // Slots of views that are gone or destroyed go first.
  std::erase_if(bannerSlots_, [](BannerSlot& s) {
    // A slot also goes when only its object was destroyed; the loop below then builds a new one
    // for the view.
    auto v = s.view.lock();
    if (v && !v->destroyed() && s.object) return false;
    if (s.object) eng::destroy(s.object.get());
    return true;
  });
  // No canvas is created until there is a first banner view.
  if (views.empty() && !bannerCanvas_) return;

  int w, h;
  float dpi;
  screen(w, h, dpi);
  eng::UiCanvas* canvas = bannerCanvas();
  canvas->referenceResolution = {static_cast<float>(w), static_cast<float>(h)};  // one unit, one pixel
  canvas->match = eng::UiScaleMatch::Height;

  for (const auto& view : views) {
    if (view->destroyed()) continue;
    auto slot = std::find_if(bannerSlots_.begin(), bannerSlots_.end(),
                             [&](const BannerSlot& s) { return s.view.lock() == view; });
    int bw = 0, bh = 0;
    bool visible = false, impression = false;
    {
      // The view's fields are copied under its own mutex, taken while mutex_ is free. The pending
      // flag is cleared in the same step, so each impression is paid once, on the first frame the
      // banner is visible.
      std::lock_guard lock(view->mutex_);
      visible = view->loaded_ && view->shown_ && view->widthPx_ > 0 && view->heightPx_ > 0;
      bw = view->widthPx_;
      bh = view->heightPx_;
      if (visible && view->impressionPending_) {
        view->impressionPending_ = false;
        impression = true;
      }
    }
    if (!visible) {
      // Hidden but kept, so showing the banner again reuses the object.
      if (slot != bannerSlots_.end() && slot->object->activeSelf()) slot->object->setActive(false);
      continue;
    }
    if (slot == bannerSlots_.end()) {
      const BannerKind kind = view->size().kind();
      const eng::Color colour = kind == BannerKind::MediumRectangle ? eng::Color{0.16f, 0.45f, 0.78f, 1}
                                : kind == BannerKind::Adaptive      ? eng::Color{0.2f, 0.62f, 0.42f, 1}
                                                                    : eng::Color{0.85f, 0.42f, 0.16f, 1};
      auto* bar =
          eng::ui::makePanel(canvas, std::string("Banner-") + bannerKindName(kind), eng::ui::Place{}, colour);
      auto* button = bar->gameObject().addComponent<eng::UiButton>();
      const std::weak_ptr<BannerView> weak = view;
      const std::weak_ptr<Core> self = weak_from_this();
      button->onClick.addListener([self, weak] {
        if (auto c = self.lock()) c->bannerClicked(weak);
      });
      eng::ui::makeText(bar, "Text", eng::ui::Place::fill(), "", 20, eng::Color::white())->bold = true;
      // Insertion may move the vector's storage, so the iterator is taken anew from its result.
      slot = bannerSlots_.insert(bannerSlots_.end(), BannerSlot{view, &bar->gameObject()});
    }
    eng::SceneObject& object = *slot->object;
    if (!object.activeSelf()) object.setActive(true);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h), fbw = static_cast<float>(bw),
                fbh = static_cast<float>(bh);
    // Starts as top centre, with y growing downwards. On a 1280x720 screen a 320x50 banner gets x
    // 480, and y 670 for Bottom or 335 for Center; floor keeps odd remainders on whole pixels.
    float x = std::floor((fw - fbw) / 2), y = 0;
    switch (view->position()) {
      case AdPosition::Top:
        break;
      case AdPosition::Bottom:
        y = fh - fbh;
        break;
      case AdPosition::TopLeft:
        x = 0;
        break;
      case AdPosition::TopRight:
        x = fw - fbw;
        break;
      case AdPosition::BottomLeft:
        x = 0, y = fh - fbh;
        break;
      case AdPosition::BottomRight:
        x = fw - fbw, y = fh - fbh;
        break;
      case AdPosition::Center:
        y = std::floor((fh - fbh) / 2);
        break;
    }
    eng::ui::place(object, eng::ui::Place::at({0, 0}, {x, y}, {fbw, fbh}));
    if (auto* label =
            object.findChild("Text") ? object.findChild("Text")->getComponent<eng::UiText>() : nullptr) {
      char text[48];
      std::snprintf(text, sizeof text, "Test Ad  %dx%d", bw, bh);
      // Assigned only on a change, so an unchanged label is not rewritten every frame.
      if (label->text != text) label->text = text;
      // A height of 50 gives size 20; 250 would give 100 and is held to 28, and 20 would give 8
      // and is raised to 10.
      label->fontSize = std::clamp(fbh * 0.4f, 10.0f, 28.0f);
    }
    if (impression) {
      // paidValue and notePaid each lock mutex_, so this waits until the view's lock is released.
      const AdValue value = paidValue(view->adUnitId());
      notePaid(view->responseInfo().responseId, value);
      const std::weak_ptr<BannerView> weak = view;
      postCallback(0, [weak, value] {
        if (auto v = weak.lock(); v && !v->destroyed()) v->onPaid.invoke(value);
      });
    }
  }
}

}  // namespace services::ads::detail
