#pragma once
// The awaitable result of MainThreadDispatcher::EnqueueAsync. It is completed on the main thread,
// inside the dispatcher's per-frame pass: with the result true once the action has returned, or
// failed with the exception the action threw. Any thread may poll it. A timed sequence may await
// it directly (`bool ok = co_await task;` resumes in the first sequence phase in which it is
// completed, this one included, and yields true or rethrows the action's exception) or through
// `co_await eng::WaitUntil{[task] { return task.isCompleted(); }}`. Copies share one state. A task
// whose action never runs (the run of the app ended first) never completes.
#include <atomic>
#include <exception>
#include <memory>

#include "engine/core/Sequence.h"

namespace gb {

class DispatcherTask {
 public:
  // Completed, successfully or not.
  bool isCompleted() const { return state_->status.load(std::memory_order_acquire) != kPending; }
  bool isFaulted() const { return state_->status.load(std::memory_order_acquire) == kFailed; }
  // Only once completed: true, or the action's exception rethrown.
  bool result() const;
  // The action's exception once failed, else null.
  std::exception_ptr exception() const;

  struct Awaiter;
  Awaiter operator co_await() const;

 private:
  friend class MainThreadDispatcher;
  enum Status : int { kPending, kSucceeded, kFailed };
  struct State {
    std::atomic<int> status{kPending};
    std::exception_ptr error;  // written before status turns kFailed, read only after
  };
  DispatcherTask() : state_(std::make_shared<State>()) {}
  // Main thread, once per task.
  void succeed() const { state_->status.store(kSucceeded, std::memory_order_release); }
  void fail(std::exception_ptr e) const;

  std::shared_ptr<State> state_;
};

struct DispatcherTask::Awaiter {
  DispatcherTask task;
  eng::WaitUntil wait;
  bool await_ready() const { return task.isCompleted(); }
  void await_suspend(eng::Sequence::Handle h) { wait.await_suspend(h); }
  bool await_resume() const { return task.result(); }
};

}  // namespace gb
