/*
 * Runs coroutine sequences that suspend on a time, a frame or a condition. An awaiter records its
 * wait in the shared SequenceState, and file() then puts the entry in a wake queue or the polled
 * list. Each phase gathers both kinds, resumes those that are ready and files them again. Stopping
 * only sets flags; the frame is destroyed later by finish(), called directly after a resumption or
 * from collect(), which does nothing during a phase.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace eng {
namespace {

// Wait registration happens inside await_suspend, on the running sequence's state.
SequenceState& stateOf(Sequence::Handle h) {
  SequenceState* s = h.promise().state;
  assert(s && "a timed wait was awaited outside a sequence started by startSequence");
  // Remembers the coroutine that actually suspended, so resume() continues there and not at the
  // root.
  s->leaf = h;
  return *s;
}

const Clock& currentClock() { return Runtime::current().clock(); }

}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  SequenceState& s = stateOf(h);
  s.wait = SequenceState::Wait::ScaledUntil;
  // At time 10 a wait of 2 seconds ends at 12. The current Runtime's clock is used here and clock_
  // in the phase, so both must be the same clock.
  s.until = currentClock().time + seconds;
  // Even a wait of zero seconds lasts until the next frame.
  s.frameAfter = currentClock().frameCount + 1;
}

void WaitRealtime::await_suspend(Sequence::Handle h) const {
  SequenceState& s = stateOf(h);
  s.wait = SequenceState::Wait::RealtimeUntil;
  s.until = currentClock().realtime + seconds;
  s.frameAfter = currentClock().frameCount + 1;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
  SequenceState& s = stateOf(h);
  s.wait = SequenceState::Wait::NextFrame;
  s.frameAfter = currentClock().frameCount + 1;
}

void WaitUntil::await_suspend(Sequence::Handle h) {
  SequenceState& s = stateOf(h);
  s.wait = SequenceState::Wait::Predicate;
  // The condition is moved out, so one WaitUntil object serves for a single await.
  s.predicate = std::move(pred);
  s.frameAfter = currentClock().frameCount + 1;
}

bool SequenceHandle::running() const {
  auto s = state_.lock();
  return s && !s->done && !s->stopped;
}

// Only marks the sequence; it may be the one now running, whose frame cannot be destroyed yet.
void SequenceHandle::stop() {
  if (auto s = state_.lock()) {
    s->stopped = true;
    if (s->schedulerDirty) *s->schedulerDirty = true;
  }
}

Scheduler::~Scheduler() {
  // The polled list and the wakes hold plain pointers to entries, so they are emptied before the
  // entries are freed.
  polled_.clear();
  scaledWakes_ = {};
  realtimeWakes_ = {};
  entries_.clear();
}

SequenceHandle Scheduler::start(Component* owner, Sequence sequence) {
  if (!sequence.valid()) return {};
  // Allocated separately so that e stays valid when the first run starts more sequences and
  // entries_ grows.
  auto owned = std::make_unique<Entry>();
  Entry& e = *owned;
  e.root = std::move(sequence);
  e.state = std::make_shared<SequenceState>();
  e.order = ++nextOrder_;
  e.state->owner = owner;
  e.state->schedulerDirty = &dirty_;
  e.root.handle().promise().state = e.state.get();
  e.state->leaf = e.root.handle();
  SequenceHandle handle(e.state);
  // Balanced by the decrement in finish(); stopOwnedBy() trusts a count of 0 to mean there is
  // nothing to stop.
  if (owner) ++owner->sequences_;
  // Listed before its first run, so that deactivating or stopping its owner during that run
  // reaches it too.
  entries_.push_back(std::move(owned));
  if (resume(e))
    finish(e);
  else
    file(e, polled_);  // after every sequence started before it, this phase's included
  return handle;
}

bool Scheduler::ready(const SequenceState& s) const {
  // Checked first, so a condition is not called in the frame its wait began.
  if (clock_.frameCount < s.frameAfter) return false;
  // Absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which still counts as
  // reaching 1.0. takeDue() uses the same tolerance.
  constexpr double kEps = 1e-9;
  switch (s.wait) {
    case SequenceState::Wait::None:
    case SequenceState::Wait::NextFrame:
      return true;
    case SequenceState::Wait::ScaledUntil:
      return clock_.time + kEps >= s.until;
    case SequenceState::Wait::RealtimeUntil:
      return clock_.realtime + kEps >= s.until;
    case SequenceState::Wait::Predicate:
      return s.predicate();
  }
  return true;
}

bool Scheduler::resume(Entry& e) {
  SequenceState& s = *e.state;
  // Cleared before resuming because the sequence records its next wait during the call. If it
  // records none, None makes it ready again.
  s.wait = SequenceState::Wait::None;
  s.predicate = nullptr;
  // Tells collect() that this frame is on the stack and must not be destroyed.
  s.running = true;
  std::coroutine_handle<> leaf = s.leaf;
  leaf.resume();
  s.running = false;
  return s.done || s.stopped;
}

// Reports an error only for a sequence that ran to its end, and does so before the root is reset,
// since the exception lives in its promise. The entry itself stays listed until collect() erases
// it.
void Scheduler::finish(Entry& e) {
  SequenceState& s = *e.state;
  if (s.done && e.root.handle().promise().error) {
    std::string where = s.owner ? " of '" + s.owner->gameObject().path() + "'" : "";
    try {
      std::rethrow_exception(e.root.handle().promise().error);
    } catch (const std::exception& ex) {
      Log::write("Exception in a sequence" + where + ": " + ex.what());
    } catch (...) {
      Log::write("Exception in a sequence" + where + ": unknown exception");
    }
  }
  s.done = true;
  dirty_ = true;
  // Clearing the owner keeps the count from being lowered twice.
  if (s.owner) {
    --s.owner->sequences_;
    s.owner = nullptr;
  }
  e.root = Sequence();
}

void Scheduler::file(Entry& e, std::vector<Entry*>& polled) {
  const SequenceState& s = *e.state;
  // A wake left over from an earlier wait no longer matches this number and is dropped by
  // takeDue().
  ++e.filing;
  switch (s.wait) {
    case SequenceState::Wait::ScaledUntil:
      scaledWakes_.push(Wake{s.until, e.order, e.filing, &e, e.state});
      break;
    case SequenceState::Wait::RealtimeUntil:
      realtimeWakes_.push(Wake{s.until, e.order, e.filing, &e, e.state});
      break;
    default:
      polled.push_back(&e);
  }
}

void Scheduler::takeDue(WakeQueue& queue, double now, std::vector<Entry*>& due) {
  constexpr double kEps = 1e-9;
  std::vector<Wake> notYet;  // due by time, not by frame (a wait that began this frame)
  while (!queue.empty() && now + kEps >= queue.top().until) {
    Wake w = queue.top();
    queue.pop();
    // The flags are tested before w.entry is touched: collect() may have freed the entry, but only
    // after its state was marked done.
    if (w.state->done || w.state->stopped || w.entry->filing != w.filing) continue;
    if (clock_.frameCount < w.state->frameAfter)
      notYet.push_back(std::move(w));
    else
      due.push_back(w.entry);
  }
  // Put back only after the loop, which would otherwise pop the same wake again without end.
  for (Wake& w : notYet) queue.push(std::move(w));
}

void Scheduler::runPhase() {
  // Holds off collect(), so the entry pointers in the lists below stay valid while sequences run.
  inPhase_ = true;
  // This phase looks at the polled sequences and the timed ones whose time has come, in start
  // order; sequences started during the phase wait for the next one.
  std::vector<Entry*> batch;
  batch.swap(polled_);
  std::vector<Entry*> due;
  takeDue(scaledWakes_, clock_.time, due);
  takeDue(realtimeWakes_, clock_.realtime, due);
  if (!due.empty()) {
    auto byOrder = [](const Entry* a, const Entry* b) { return a->order < b->order; };
    // Due entries arrive by wake time from two queues, while the merge needs start order: polled
    // 1, 4 and due 3, 2 become 1, 2, 3, 4.
    std::sort(due.begin(), due.end(), byOrder);
    std::vector<Entry*> merged;
    merged.reserve(batch.size() + due.size());
    std::merge(batch.begin(), batch.end(), due.begin(), due.end(), std::back_inserter(merged), byOrder);
    batch.swap(merged);
  }
  std::vector<Entry*> keep;  // polled again next phase; in the storage of an earlier phase
  keep.swap(spare_);
  keep.clear();
  keep.reserve(batch.size());
  for (Entry* e : batch) {
    SequenceState& s = *e->state;
    // Tested at each entry's turn, as one resumed earlier in this phase may have stopped it.
    if (s.done || s.stopped) continue;
    bool isReady = false;
    try {
      isReady = ready(s);
    } catch (const std::exception& ex) {
      Log::write(std::string("Exception in a sequence's wait condition: ") + ex.what());
      // A throwing condition ends only its own sequence; the others in the batch go on.
      s.stopped = true;
      dirty_ = true;
      continue;
    }
    if (!isReady) {
      keep.push_back(e);
      continue;
    }
    if (resume(*e))
      finish(*e);
    else
      file(*e, keep);
  }
  keep.insert(keep.end(), polled_.begin(), polled_.end());  // started during the phase: later
  polled_.swap(keep);
  batch.clear();
  spare_.swap(batch);
  // Must come before collect(), which returns at once during a phase.
  inPhase_ = false;
  collect();
}

// The owner must stay alive until finish() has run for these sequences, because that still lowers
// its count.
void Scheduler::stopOwnedBy(Component* owner) {
  if (!owner || owner->sequences_ == 0) return;
  for (auto& e : entries_)
    if (e->state->owner == owner) e->state->stopped = true;
  dirty_ = true;
}

void Scheduler::stopAll() {
  for (auto& e : entries_) e->state->stopped = true;
  dirty_ = true;
}

void Scheduler::collect() {
  if (inPhase_ || !dirty_) return;
  bool leftover = false;  // an ended entry still on the stack is collected next time
  for (auto& e : entries_) {
    // An invalid root means finish() has already run, so only erasing is left.
    if (!(e->state->done || e->state->stopped) || !e->root.valid()) continue;
    if (e->state->running)
      leftover = true;
    else
      finish(*e);
  }
  auto over = [](const Entry* e) { return !e->root.valid(); };
  // Done before entries_ is pruned, since the test reads entries that the next line frees.
  std::erase_if(polled_, over);
  std::erase_if(entries_, [&](const std::unique_ptr<Entry>& e) { return over(e.get()); });
  // Wakes of ended sequences wait for their time unless there are many of them.
  if (scaledWakes_.size() + realtimeWakes_.size() > 2 * entries_.size() + 64) {
    // With 10 entries the limit is 84, so 85 wakes trigger the rebuild.
    for (WakeQueue* q : {&scaledWakes_, &realtimeWakes_}) {
      WakeQueue live;
      for (; !q->empty(); q->pop())
        if (!q->top().state->done && !q->top().state->stopped) live.push(q->top());
      *q = std::move(live);
    }
  }
  dirty_ = leftover;
}

}  // namespace eng
