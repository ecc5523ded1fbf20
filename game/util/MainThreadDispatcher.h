#pragma once
// MainThreadDispatcher: runs work handed to it from any thread on the main thread, once per frame.
//
// Queue contract:
//  - Enqueue/EnqueueAsync may be called from any thread; they append to one first-in-first-out
//    queue and return at once, without taking a lock (the queue is lock-free). Entries queued by
//    one thread run in the order that thread queued them; entries of threads that queue at the
//    same time interleave in an order the pass chooses. The queue is a per-run static: it
//    outlives every dispatcher object (work queued while none exists waits for the next one) and
//    starts empty again after an app restart.
//  - The per-frame pass runs in update() of every live dispatcher, on the main thread. It takes
//    entries out and runs them until the queue is empty, so everything queued before or during
//    the pass runs in this pass (an action that always re-queues itself never lets the pass end).
//    Producers never wait for running work, and an action may enqueue more.
//  - Enqueue(action) runs the action inside the pass (ActionWrapper). Enqueue(sequence) starts
//    the sequence on the dispatcher running the pass: it runs up to its first wait there, and its
//    later steps run under the engine's sequence scheduling, where its exceptions are logged and
//    end that sequence only.
//  - An action that throws ends the pass: what was not run yet stays queued, in order, before
//    anything queued meanwhile by the same thread, and the exception leaves update() (the engine's
//    hook guard logs it). The rest runs in the next pass. EnqueueAsync actions never throw out of
//    the pass: their exception goes into the returned task. Likewise, when an action destroys or
//    deactivates the dispatcher running the pass, the rest waits for a later pass.
//
// Registration: the first dispatcher to wake while none is registered registers itself and marks
// its object to survive scene loads; a later one neither registers nor is destroyed. Destroying
// the registered one clears the registration (the queue and its contents stay). Callers create one
// with eng::instantiate(eng::Resources::loadPrefab("MainThreadDispatcher")) when Exists() is false.
// Instance() and Exists() may be called from any thread.
#include <functional>
#include <memory>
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
  // Queues the action; the pass runs it through ActionWrapper.
  void Enqueue(std::function<void()> action);
  // Queues the action like Enqueue; the task completes with true after it returns, or fails with
  // its exception, which then does not leave the pass.
  DispatcherTask EnqueueAsync(std::function<void()> action);

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  // One queued entry, and the queue with the main thread's pass state (both in the source file).
  struct Entry;
  struct ExecutionQueue;
  struct QueueHolder {
    QueueHolder();
    ~QueueHolder();
    QueueHolder(const QueueHolder&) = delete;
    QueueHolder& operator=(const QueueHolder&) = delete;
    std::unique_ptr<ExecutionQueue> queue;
  };

  static void push(Entry&& entry);
  // Runs one entry on this dispatcher, inside the pass; an Enqueue action's exception propagates.
  void run(Entry& entry);
  // Runs the action; its exception propagates to the pass.
  static void ActionWrapper(std::function<void()>& action);

  static inline eng::RunStaticObject<QueueHolder> _executionQueue;
  // Changed on the main thread only (awake, onDestroy), under registrationMutex_ so that other
  // threads may read it.
  static inline eng::RunStatic<eng::Ref<MainThreadDispatcher>> _instance;
  static inline std::mutex registrationMutex_;
};

// Registers the prefab "MainThreadDispatcher": one object of that name carrying the dispatcher.
void registerMainThreadDispatcherPrefab(eng::ResourceRegistry& registry);

}  // namespace gb
