#include "game/util/MainThreadDispatcher.h"

#include <concurrentqueue/concurrentqueue.h>

#include <array>
#include <cassert>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"

namespace gb {

struct MainThreadDispatcher::Entry {
  std::function<void()> action;        // an action; empty for a sequence
  eng::Sequence sequence;              // a sequence to start; empty for an action
  std::optional<DispatcherTask> task;  // completed by the action (EnqueueAsync)
};

struct MainThreadDispatcher::ExecutionQueue {
  // How many entries the pass takes out of the queue at a time.
  static constexpr size_t kBatch = 64;

  moodycamel::ConcurrentQueue<Entry> entries;
  // The pass's state, main thread only: batch[next, filled) was taken out of the queue and has
  // not run yet; it runs before anything still in the queue.
  moodycamel::ConsumerToken consumer{entries};
  std::array<Entry, kBatch> batch;
  size_t next = 0;
  size_t filled = 0;
};

MainThreadDispatcher::QueueHolder::QueueHolder() : queue(std::make_unique<ExecutionQueue>()) {}
MainThreadDispatcher::QueueHolder::~QueueHolder() = default;

MainThreadDispatcher& MainThreadDispatcher::Instance() {
  MainThreadDispatcher* registered = nullptr;
  {
    std::lock_guard lock(registrationMutex_);
    registered = _instance->get();
  }
  if (!registered)
    throw std::runtime_error(
        "MainThreadDispatcher is missing: no dispatcher object exists in the scene. Add its "
        "template, the \"MainThreadDispatcher\" prefab, to the scene (or instantiate it when "
        "MainThreadDispatcher::Exists() is false).");
  return *registered;
}

bool MainThreadDispatcher::Exists() {
  std::lock_guard lock(registrationMutex_);
  return _instance->alive();
}

void MainThreadDispatcher::push(Entry&& entry) {
  // Fails only when memory for a new block of entries cannot be had.
  if (!_executionQueue->queue->entries.enqueue(std::move(entry))) throw std::bad_alloc();
}

void MainThreadDispatcher::Enqueue(eng::Sequence action) {
  assert(action.valid() && "MainThreadDispatcher::Enqueue needs a sequence");
  push(Entry{{}, std::move(action), std::nullopt});
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  assert(action && "MainThreadDispatcher::Enqueue needs an action");
  push(Entry{std::move(action), {}, std::nullopt});
}

DispatcherTask MainThreadDispatcher::EnqueueAsync(std::function<void()> action) {
  assert(action && "MainThreadDispatcher::EnqueueAsync needs an action");
  DispatcherTask task;
  push(Entry{std::move(action), {}, task});
  return task;
}

void MainThreadDispatcher::ActionWrapper(std::function<void()>& action) { action(); }

void MainThreadDispatcher::run(Entry& entry) {
  if (entry.sequence.valid()) {
    startSequence(std::move(entry.sequence));
  } else if (entry.task) {
    try {
      entry.action();
    } catch (...) {
      entry.task->fail(std::current_exception());
      return;
    }
    entry.task->succeed();
  } else {
    ActionWrapper(entry.action);
  }
}

void MainThreadDispatcher::awake() {
  {
    std::lock_guard lock(registrationMutex_);
    if (_instance->alive()) return;
    _instance = eng::Ref<MainThreadDispatcher>(this);
  }
  eng::dontDestroyOnLoad(&gameObject());
}

void MainThreadDispatcher::update() {
  ExecutionQueue& q = *_executionQueue->queue;
  while (true) {
    if (q.next == q.filled) {
      q.next = 0;
      q.filled = q.entries.try_dequeue_bulk(q.consumer, q.batch.begin(), ExecutionQueue::kBatch);
      if (q.filled == 0) return;
    }
    // An action destroyed or deactivated this dispatcher: the rest waits, in order.
    if (!isActiveAndEnabled()) return;
    // Taken out before it runs, so that a throwing entry is not run again.
    Entry entry = std::move(q.batch[q.next++]);
    run(entry);
  }
}

void MainThreadDispatcher::onDestroy() {
  std::lock_guard lock(registrationMutex_);
  if (_instance.get() == this) _instance = eng::Ref<MainThreadDispatcher>();
}

void registerMainThreadDispatcherPrefab(eng::ResourceRegistry& registry) {
  registry.registerPrefab("MainThreadDispatcher",
                          [](eng::SceneObject& root) { root.addComponent<MainThreadDispatcher>(); });
}

}  // namespace gb
