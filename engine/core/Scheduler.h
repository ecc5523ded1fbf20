#pragma once
// Runs the timed sequences of one Runtime. Frames of finished or stopped sequences are destroyed
// only between resumptions, so a sequence may stop itself or deactivate its own object.
// Sequences waiting for a time (scaled or real) are kept in order of their wake time and cost
// nothing until it comes; those waiting for the next frame or a condition are looked at every
// phase. Either way, the sequences due in a phase resume in the order they were started.
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "engine/core/Sequence.h"

namespace eng {

class Clock;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the sequence up to its first wait; owner may be null (a sequence of the engine itself).
  SequenceHandle start(Component* owner, Sequence sequence);
  // The frame's sequence phase: resumes every sequence whose wait is over, in start order.
  void runPhase();
  void stopOwnedBy(Component* owner);
  void stopAll();
  // Destroys the frames of finished and stopped sequences.
  void collect();
  size_t count() const { return entries_.size(); }
  // Sequences looked at in every phase (waiting for the next frame or a condition).
  size_t polledCount() const { return polled_.size(); }

  const Clock& clock() const { return clock_; }

 private:
  struct Entry {
    Sequence root;
    std::shared_ptr<SequenceState> state;
    uint64_t order = 0;   // start order
    uint64_t filing = 0;  // which of its waits it is filed for
  };
  // A timed wait in a wake-time queue; stale once its entry was filed again or ended.
  struct Wake {
    double until;
    uint64_t order;
    uint64_t filing;
    Entry* entry;
    std::shared_ptr<SequenceState> state;  // keeps the check of a stale one safe
    friend bool operator>(const Wake& a, const Wake& b) {
      return a.until != b.until ? a.until > b.until : a.order > b.order;
    }
  };
  using WakeQueue = std::priority_queue<Wake, std::vector<Wake>, std::greater<Wake>>;

  bool ready(const SequenceState& s) const;
  // Resumes and reports whether the sequence is over (finished, failed or stopped).
  bool resume(Entry& e);
  void finish(Entry& e);
  // Puts a suspended entry where its wait will be looked at: a wake queue or the polled list.
  void file(Entry& e, std::vector<Entry*>& polled);
  void takeDue(WakeQueue& queue, double now, std::vector<Entry*>& due);

  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;  // in start order
  std::vector<Entry*> polled_;                   // in start order
  std::vector<Entry*> spare_;                    // storage for the next phase's list (empty)
  WakeQueue scaledWakes_, realtimeWakes_;
  uint64_t nextOrder_ = 0;
  bool inPhase_ = false;
  bool dirty_ = false;  // some entry finished or was stopped since the last collect()
};

}  // namespace eng
