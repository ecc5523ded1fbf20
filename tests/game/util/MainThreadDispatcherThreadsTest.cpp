// Producers on other threads racing the frames; run under TSan as well.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "game/util/MainThreadDispatcher.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class MainThreadDispatcherThreads : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override { registerMainThreadDispatcherPrefab(runtime.resources()); }
};

// Four producers start before any dispatcher exists, wait for one through Exists(), then enqueue
// their numbered actions and finally an async action whose task they poll from their own thread.
TEST_F(MainThreadDispatcherThreads, EveryActionRunsOnceInItsProducersOrder) {
  constexpr int kProducers = 4;
  constexpr int kActions = 2000;
  std::vector<std::vector<int>> seen(kProducers);  // written by actions, on the main thread only
  std::atomic<int> finished{0};
  std::atomic<int> asyncFailures{0};

  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      while (!MainThreadDispatcher::Exists()) std::this_thread::yield();
      MainThreadDispatcher& d = MainThreadDispatcher::Instance();
      for (int i = 0; i < kActions; ++i) {
        if (i % 2)
          d.Enqueue([&seen, p, i] { seen[p].push_back(i); });
        else
          MainThreadDispatcher::Instance().Enqueue([&seen, p, i] { seen[p].push_back(i); });
      }
      DispatcherTask last = d.EnqueueAsync([&seen, p] { seen[p].push_back(-1); });
      while (!last.isCompleted()) std::this_thread::yield();
      if (!last.result()) asyncFailures.fetch_add(1);
      finished.fetch_add(1);
    });

  step(3);  // frames run while the producers wait
  eng::instantiate(eng::Resources::loadPrefab("MainThreadDispatcher"));
  long long frames = 0;
  while (finished.load() < kProducers && frames < 50'000'000) {
    step();
    ++frames;
  }
  for (auto& t : producers) t.join();
  step(2);

  ASSERT_EQ(finished.load(), kProducers);
  EXPECT_EQ(asyncFailures.load(), 0);
  for (int p = 0; p < kProducers; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(kActions + 1)) << "producer " << p;
    for (int i = 0; i < kActions; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
    EXPECT_EQ(seen[p].back(), -1);
  }
}

}  // namespace
}  // namespace gb
