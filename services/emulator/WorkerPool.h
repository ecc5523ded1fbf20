#pragma once
// The emulator's connection workers: a task queue for the HTTP server that starts a thread only
// when a connection arrives and every started worker is busy, up to a fixed ceiling. A server
// that a game talks to one request at a time runs on a handful of threads, while dozens of
// stalled clients still each get a worker of their own.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace services {

class WorkerPool final : public httplib::TaskQueue {
 public:
  explicit WorkerPool(size_t maxWorkers);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a connection's work; a worker picks it up in arrival order. Beyond the ceiling,
  // work waits for the first worker to come free.
  void enqueue(std::function<void()> fn) override;
  // Runs what is queued, then joins every worker. The server calls it once, after it stopped
  // accepting.
  void shutdown() override;

  size_t startedWorkers() const;
  // Workers waiting for work right now (a worker that just finished a task counts once it is
  // back at the queue).
  size_t idleWorkers() const;

 private:
  void work();

  const size_t maxWorkers_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace services
