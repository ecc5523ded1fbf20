#pragma once
// Timed sequences: step-by-step routines written as C++20 coroutines returning eng::Sequence.
//
//   eng::Sequence Blink::run(float period) {
//     while (true) { toggle(); co_await eng::WaitSeconds{period}; }
//   }
//   startSequence(run(0.5f));
//
// A sequence started by a component runs at once up to its first wait, then is resumed by the
// scheduler in the frame's sequence phase, after the per-frame hooks. It ends when it returns,
// when it is stopped through its handle, or when its owner's object is deactivated or destroyed.
// An exception escaping it is logged with its message and ends that sequence only. A sequence
// may await another Sequence, which then runs as its sub-step.
//
// Write sequences as member functions taking their arguments by value: a capturing lambda
// coroutine whose closure dies before it resumes reads freed memory.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace eng {

class Component;
class Scheduler;

// What a running sequence waits for; owned by the scheduler entry, shared with its handle.
struct SequenceState {
  enum class Wait { None, ScaledUntil, RealtimeUntil, NextFrame, Predicate };
  Wait wait = Wait::None;
  double until = 0;
  long long frameAfter = 0;  // NextFrame/scaled/realtime waits never resume before this frame
  std::function<bool()> predicate;
  std::coroutine_handle<> leaf;  // the innermost suspended coroutine
  Component* owner = nullptr;
  bool done = false;
  bool stopped = false;
  bool running = false;
  bool* schedulerDirty = nullptr;  // tells the scheduler that an entry ended
};

class Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (h.promise().continuation) return h.promise().continuation;
        if (h.promise().state) h.promise().state->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }

  // Awaiting a sequence runs it as a sub-step of the awaiting one; its exception propagates.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    handle_.promise().state = parent.promise().state;
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Waits in scaled game time (stands nearly still while the time scale is tiny).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits in real (unscaled) time.
struct WaitRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the next frame's sequence phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the first sequence phase (this one included, if already true) where pred holds.
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// A handle to a started sequence; empty when the start was refused.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::weak_ptr<SequenceState> s) : state_(std::move(s)) {}
  // True while the sequence has neither finished nor been stopped.
  bool running() const;
  void stop();
  bool empty() const { return state_.expired(); }
  friend bool operator==(const SequenceHandle& a, const SequenceHandle& b) {
    return !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
  }

 private:
  std::weak_ptr<SequenceState> state_;
};

}  // namespace eng
