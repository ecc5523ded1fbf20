#pragma once
// Runs the timed sequences of one Runtime. Frames of finished or stopped sequences are destroyed
// only between resumptions, so a sequence may stop itself or deactivate its own object.
#include <memory>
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

  const Clock& clock() const { return clock_; }

 private:
  struct Entry {
    Sequence root;
    std::shared_ptr<SequenceState> state;
  };
  bool ready(const SequenceState& s) const;
  // Resumes and reports whether the sequence is over (finished, failed or stopped).
  bool resume(Entry& e);
  void finish(Entry& e);

  const Clock& clock_;
  std::vector<Entry> entries_;
  bool inPhase_ = false;
  bool dirty_ = false;  // some entry finished or was stopped since the last collect()
};

}  // namespace eng
