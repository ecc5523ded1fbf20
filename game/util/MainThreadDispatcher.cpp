#include "game/util/MainThreadDispatcher.h"

#include <cassert>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"

namespace gb {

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

void MainThreadDispatcher::push(Entry entry) {
  ExecutionQueue& q = _executionQueue.get();
  std::lock_guard lock(q.mutex);
  q.entries.push_back(std::move(entry));
}

void MainThreadDispatcher::Enqueue(eng::Sequence action) {
  assert(action.valid() && "MainThreadDispatcher::Enqueue needs a sequence");
  // std::function needs a copyable callable; the sequence itself is move-only.
  auto sequence = std::make_shared<eng::Sequence>(std::move(action));
  push([sequence](MainThreadDispatcher& runner) { runner.startSequence(std::move(*sequence)); });
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  assert(action && "MainThreadDispatcher::Enqueue needs an action");
  push([action = std::move(action)](MainThreadDispatcher& runner) {
    eng::Sequence rest = ActionWrapper(action);
    if (runner.isActiveAndEnabled()) runner.startSequence(std::move(rest));
  });
}

DispatcherTask MainThreadDispatcher::EnqueueAsync(std::function<void()> action) {
  assert(action && "MainThreadDispatcher::EnqueueAsync needs an action");
  DispatcherTask task;
  Enqueue([task, action = std::move(action)] {
    try {
      action();
    } catch (...) {
      task.fail(std::current_exception());
      return;
    }
    task.succeed();
  });
  return task;
}

eng::Sequence MainThreadDispatcher::ActionWrapper(std::function<void()> action) {
  action();
  return waitOneFrame();
}

eng::Sequence MainThreadDispatcher::waitOneFrame() { co_await eng::NextFrame{}; }

void MainThreadDispatcher::awake() {
  {
    std::lock_guard lock(registrationMutex_);
    if (_instance->alive()) return;
    _instance = eng::Ref<MainThreadDispatcher>(this);
  }
  eng::dontDestroyOnLoad(&gameObject());
}

void MainThreadDispatcher::update() {
  ExecutionQueue& q = _executionQueue.get();
  std::deque<Entry> batch;
  // What the pass did not run goes back before anything queued meanwhile.
  auto requeue = [&q, &batch] {
    std::lock_guard lock(q.mutex);
    q.entries.insert(q.entries.begin(), std::make_move_iterator(batch.begin()),
                     std::make_move_iterator(batch.end()));
  };
  while (true) {
    {
      std::lock_guard lock(q.mutex);
      if (q.entries.empty()) return;
      batch.swap(q.entries);
    }
    while (!batch.empty()) {
      if (!isActiveAndEnabled()) {  // an action destroyed or deactivated this dispatcher
        requeue();
        return;
      }
      Entry entry = std::move(batch.front());
      batch.pop_front();
      try {
        entry(*this);
      } catch (...) {
        requeue();
        throw;
      }
    }
  }
}

void MainThreadDispatcher::onDestroy() {
  std::lock_guard lock(registrationMutex_);
  if (_instance.get() == this) _instance = eng::Ref<MainThreadDispatcher>();
}

void registerMainThreadDispatcherPrefab(eng::ResourceRegistry& registry) {
  registry.registerPrefab("MainThreadDispatcher", [](eng::SceneObject& root) {
    root.addComponent<MainThreadDispatcher>();
  });
}

}  // namespace gb
