#pragma once
// MainThreadDispatcher: runs work handed to it from any thread on the main thread, once per frame.
//
// Queue contract:
//  - Enqueue/EnqueueAsync may be called from any thread; they append to one first-in-first-out
//    queue under its lock and return at once. The queue is a per-run static: it outlives every
//    dispatcher object (work queued while none exists waits for the next one) and starts empty
//    again after an app restart.
//  - The per-frame pass runs in update() of every live dispatcher. It takes the whole queue out
//    under the lock and runs it outside the lock, so producers never wait for running work and an
//    action may enqueue more; it repeats until the queue is empty, so everything queued before or
//    during the pass runs in this pass, in queueing order (an action that always re-queues itself
//    never lets the pass end).
//  - A queued entry starts a timed sequence on the dispatcher running the pass. For
//    Enqueue(action) the action itself runs at once, inside the pass; the sequence then waits one
//    frame. A sequence's own later steps run under the engine's sequence scheduling, and their
//    exceptions are logged and end that sequence only.
//  - An action that throws ends the pass: what was not run yet goes back to the front of the
//    queue, before anything queued meanwhile, and the exception leaves update() (the engine's hook
//    guard logs it). The rest runs in the next pass, in order. EnqueueAsync actions never throw
//    out of the pass: their exception goes into the returned task. Likewise, when an action
//    destroys or deactivates the dispatcher running the pass, the rest waits for a later pass.
//
// Registration: the first dispatcher to wake while none is registered registers itself and marks
// its object to survive scene loads; a later one neither registers nor is destroyed. Destroying
// the registered one clears the registration (the queue and its contents stay). Callers create one
// with eng::instantiate(eng::Resources::loadPrefab("MainThreadDispatcher")) when Exists() is false.
// Instance() and Exists() may be called from any thread.
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Sequence.h"
#include "game/util/DispatcherTask.h"

namespace eng {
class ResourceRegistry;
}

namespace gb {

class MainThreadDispatcher : public eng::Component {
 public:
  // The registered dispatcher; throws std::runtime_error when none is registered.
  static MainThreadDispatcher& Instance();
  static bool Exists();

  // Queues the start of the sequence. The sequence must not be started elsewhere.
  void Enqueue(eng::Sequence action);
  // Queues the action, wrapped into a one-step sequence (ActionWrapper).
  void Enqueue(std::function<void()> action);
  // Queues the action like Enqueue; the task completes with true after it returns, or fails with
  // its exception, which then does not leave the pass.
  DispatcherTask EnqueueAsync(std::function<void()> action);

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  // One queued entry; run on the main thread by the dispatcher doing the pass.
  using Entry = std::function<void(MainThreadDispatcher& runner)>;
  struct ExecutionQueue {
    std::mutex mutex;
    std::deque<Entry> entries;
  };

  static void push(Entry entry);
  // Runs the action now (its exception propagates to the caller) and returns the sequence that
  // then waits one frame.
  static eng::Sequence ActionWrapper(std::function<void()> action);
  static eng::Sequence waitOneFrame();

  static inline eng::RunStaticObject<ExecutionQueue> _executionQueue;
  // Changed on the main thread only (awake, onDestroy), under registrationMutex_ so that other
  // threads may read it.
  static inline eng::RunStatic<eng::Ref<MainThreadDispatcher>> _instance;
  static inline std::mutex registrationMutex_;
};

// Registers the prefab "MainThreadDispatcher": one object of that name carrying the dispatcher.
void registerMainThreadDispatcherPrefab(eng::ResourceRegistry& registry);

}  // namespace gb
