#include "engine/core/Scheduler.h"

#include <algorithm>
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
  s->leaf = h;
  return *s;
}

const Clock& currentClock() { return Runtime::current().clock(); }

}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  SequenceState& s = stateOf(h);
  s.wait = SequenceState::Wait::ScaledUntil;
  s.until = currentClock().time + seconds;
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
  s.predicate = std::move(pred);
  s.frameAfter = currentClock().frameCount + 1;
}

bool SequenceHandle::running() const {
  auto s = state_.lock();
  return s && !s->done && !s->stopped;
}

void SequenceHandle::stop() {
  if (auto s = state_.lock()) {
    s->stopped = true;
    if (s->schedulerDirty) *s->schedulerDirty = true;
  }
}

Scheduler::~Scheduler() { entries_.clear(); }

SequenceHandle Scheduler::start(Component* owner, Sequence sequence) {
  if (!sequence.valid()) return {};
  Entry e{std::move(sequence), std::make_shared<SequenceState>()};
  e.state->owner = owner;
  e.state->schedulerDirty = &dirty_;
  e.root.handle().promise().state = e.state.get();
  e.state->leaf = e.root.handle();
  SequenceHandle handle(e.state);
  if (owner) ++owner->sequences_;
  // Listed before its first run, so that deactivating or stopping its owner during that run
  // reaches it too.
  const std::shared_ptr<SequenceState> state = e.state;
  entries_.push_back(std::move(e));
  if (resume(entries_.back())) {  // the run may have listed more sequences after this one
    auto it = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& x) { return x.state == state; });
    finish(*it);
  }
  return handle;
}

bool Scheduler::ready(const SequenceState& s) const {
  if (clock_.frameCount < s.frameAfter) return false;
  constexpr double kEps = 1e-9;
  switch (s.wait) {
    case SequenceState::Wait::None:
    case SequenceState::Wait::NextFrame: return true;
    case SequenceState::Wait::ScaledUntil: return clock_.time + kEps >= s.until;
    case SequenceState::Wait::RealtimeUntil: return clock_.realtime + kEps >= s.until;
    case SequenceState::Wait::Predicate: return s.predicate();
  }
  return true;
}

bool Scheduler::resume(Entry& e) {
  SequenceState& s = *e.state;
  s.wait = SequenceState::Wait::None;
  s.predicate = nullptr;
  s.running = true;
  std::coroutine_handle<> leaf = s.leaf;
  leaf.resume();
  s.running = false;
  return s.done || s.stopped;
}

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
  if (s.owner) {
    --s.owner->sequences_;
    s.owner = nullptr;
  }
  e.root = Sequence();
}

void Scheduler::runPhase() {
  inPhase_ = true;
  const size_t n = entries_.size();  // sequences started during the phase wait for the next one
  for (size_t i = 0; i < n; ++i) {
    SequenceState& s = *entries_[i].state;
    if (s.done || s.stopped) continue;
    bool isReady = false;
    try {
      isReady = ready(s);
    } catch (const std::exception& ex) {
      Log::write(std::string("Exception in a sequence's wait condition: ") + ex.what());
      s.stopped = true;
      dirty_ = true;
      continue;
    }
    if (isReady && resume(entries_[i])) finish(entries_[i]);
  }
  inPhase_ = false;
  collect();
}

void Scheduler::stopOwnedBy(Component* owner) {
  if (!owner || owner->sequences_ == 0) return;
  for (auto& e : entries_)
    if (e.state->owner == owner) e.state->stopped = true;
  dirty_ = true;
}

void Scheduler::stopAll() {
  for (auto& e : entries_) e.state->stopped = true;
  dirty_ = true;
}

void Scheduler::collect() {
  if (inPhase_ || !dirty_) return;
  bool leftover = false;  // an ended entry still on the stack is collected next time
  for (auto& e : entries_) {
    if (!(e.state->done || e.state->stopped) || !e.root.valid()) continue;
    if (e.state->running) leftover = true;
    else finish(e);
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.root.valid(); });
  dirty_ = leftover;
}

}  // namespace eng
