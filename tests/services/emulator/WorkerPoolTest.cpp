#include "services/emulator/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace services {
namespace {

// A gate the tasks wait at until the test opens it, so "busy" is a state the test controls.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  int waiting = 0;
  void pass() {
    std::unique_lock lock(m);
    ++waiting;
    cv.notify_all();
    cv.wait(lock, [&] { return open; });
  }
  void awaitWaiting(int n) {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return waiting >= n; });
  }
  void release() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
};

TEST(WorkerPool, StartsWorkersOnlyAsWorkArrives) {
  WorkerPool pool(8);
  EXPECT_EQ(pool.startedWorkers(), 0u);
  // One task at a time, each finished before the next: one worker serves them all.
  for (int i = 0; i < 20; ++i) {
    std::atomic<bool> done{false};
    pool.enqueue([&] {
      done = true;
      done.notify_one();
    });
    done.wait(false);
    // The task has signalled but its worker may still be on its way back to the queue; work
    // that arrives only after it got there must not start another.
    while (pool.idleWorkers() < pool.startedWorkers()) std::this_thread::yield();
  }
  EXPECT_EQ(pool.startedWorkers(), 1u);
  pool.shutdown();
}

TEST(WorkerPool, BusyWorkersGetCompanyUpToTheCeilingAndTheRestWait) {
  WorkerPool pool(4);
  Gate gate;
  std::atomic<int> ran{0};
  for (int i = 0; i < 10; ++i)
    pool.enqueue([&] {
      gate.pass();
      ++ran;
    });
  gate.awaitWaiting(4);  // four stalled tasks, each on a worker of its own
  EXPECT_EQ(pool.startedWorkers(), 4u);
  gate.release();
  pool.shutdown();  // runs what is still queued before joining
  EXPECT_EQ(ran.load(), 10);
}

}  // namespace
}  // namespace services
