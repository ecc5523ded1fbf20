#pragma once
// Tasks of the remote-configuration client: the pending result of an asynchronous operation.
//
// Contract:
//  - A task is created running by its TaskSource and ends once: with a result, with an exception
//    (faulted) or canceled. isCompleted() is true for all three endings.
//  - Everything here is main-thread only: tasks are ended on the main thread (the client does so
//    in the frame loop) and read there.
//  - continueWithOnMainThread(f) runs f(task) from the frame loop, never inside the call and never
//    on another thread: in the remote-config pass at the start of the frame (see
//    RemoteConfigSystem) that follows the task's end, or in the next pass when the task has already
//    ended. A continuation added from inside a pass runs in that same pass. The task it returns
//    ends once f has returned, or faults with the exception f threw (which is also logged).
//  - Copies share one state. A task of a run that ended (an app restart) is canceled and its
//    continuations never run.
#include <cassert>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace services::remote_config {

enum class TaskStatus { Running, RanToCompletion, Faulted, Canceled };

// Thrown by result() of a canceled task.
class TaskCanceled : public std::runtime_error {
 public:
  TaskCanceled() : std::runtime_error("The task was canceled") {}
};

// Queues work for the next remote-config pass of the frame loop (this pass, when called from
// inside one). Asserts when the client is not installed in the current runtime.
void postToMainThread(std::function<void()> work);
// Logs the exception a continuation threw.
void logContinuationFailure(const std::exception_ptr& error);

template <class T>
class TaskSource;

template <class T = void>
class Task {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  // An empty task (valid() false): a placeholder to assign to.
  Task() = default;

  bool valid() const { return state_ != nullptr; }
  TaskStatus status() const { return state().status; }
  // Ended in any way: with a result, faulted or canceled.
  bool isCompleted() const { return status() != TaskStatus::Running; }
  bool isCompletedSuccessfully() const { return status() == TaskStatus::RanToCompletion; }
  bool isFaulted() const { return status() == TaskStatus::Faulted; }
  bool isCanceled() const { return status() == TaskStatus::Canceled; }
  // Once ended: the result (nothing for Task<void>); a fault rethrows its exception, a canceled
  // task throws TaskCanceled.
  std::conditional_t<std::is_void_v<T>, void, const Value&> result() const {
    assert(isCompleted() && "Task::result() before the task ended");
    if (isFaulted()) std::rethrow_exception(state().error);
    if (isCanceled()) throw TaskCanceled();
    if constexpr (!std::is_void_v<T>) return *state().value;
  }
  // The exception of a faulted task, else null.
  std::exception_ptr exception() const { return state().error; }

  Task<void> continueWithOnMainThread(std::function<void(Task<T>)> continuation) const;

 private:
  friend class TaskSource<T>;
  struct State {
    TaskStatus status = TaskStatus::Running;
    std::optional<Value> value;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;  // posted when the task ends
  };
  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}
  const State& state() const {
    assert(state_ && "use of an empty Task");
    return *state_;
  }

  std::shared_ptr<State> state_;
};

// The side that ends a task. Ending a task that already ended is a programmer error.
template <class T = void>
class TaskSource {
 public:
  using Value = typename Task<T>::Value;

  TaskSource() : state_(std::make_shared<typename Task<T>::State>()) {}

  Task<T> task() const { return Task<T>(state_); }
  bool running() const { return state_->status == TaskStatus::Running; }

  void setResult(Value value = {}) {
    state_->value = std::move(value);
    end(TaskStatus::RanToCompletion);
  }
  void setException(const std::exception_ptr& error) {
    assert(error && "a faulted task needs an exception");
    state_->error = error;
    end(TaskStatus::Faulted);
  }
  void setCanceled() { end(TaskStatus::Canceled); }

 private:
  friend class Task<T>;
  void end(TaskStatus status) {
    assert(running() && "a task ends only once");
    state_->status = status;
    auto continuations = std::move(state_->continuations);
    state_->continuations.clear();
    // A canceled task belongs to a run that ended: its continuations are dropped.
    if (status == TaskStatus::Canceled) return;
    for (auto& c : continuations) postToMainThread(std::move(c));
  }

  std::shared_ptr<typename Task<T>::State> state_;
};

template <class T>
Task<void> Task<T>::continueWithOnMainThread(std::function<void(Task<T>)> continuation) const {
  assert(continuation && "continueWithOnMainThread needs a continuation");
  TaskSource<void> next;
  auto run = [self = *this, continuation = std::move(continuation), next]() mutable {
    try {
      continuation(self);
    } catch (...) {
      logContinuationFailure(std::current_exception());
      next.setException(std::current_exception());
      return;
    }
    next.setResult();
  };
  assert(state_ && "use of an empty Task");
  State& s = *state_;
  if (s.status == TaskStatus::Running)
    s.continuations.push_back(std::move(run));
  else if (s.status != TaskStatus::Canceled)
    postToMainThread(std::move(run));
  return next.task();
}

}  // namespace services::remote_config
