#include "services/emulator/WorkerPool.h"

#include <cassert>

namespace services {

WorkerPool::WorkerPool(size_t maxWorkers) : maxWorkers_(maxWorkers) {
  assert(maxWorkers > 0 && "WorkerPool: at least one worker");
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(fn));
  // A worker already waiting takes it; otherwise one more starts while there is room. Idle
  // workers counted here have not yet taken any of the queued jobs, so compare with the queue.
  if (idle_ >= jobs_.size() || threads_.size() >= maxWorkers_) {
    wake_.notify_one();
    return;
  }
  threads_.emplace_back([this] { work(); });
}

void WorkerPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (auto& t : threads) t.join();
}

size_t WorkerPool::startedWorkers() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

size_t WorkerPool::idleWorkers() const {
  std::lock_guard lock(mutex_);
  return idle_;
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
    --idle_;
    if (jobs_.empty()) return;  // stopping, and nothing left to run
    auto fn = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    fn();
    lock.lock();
  }
}

}  // namespace services
