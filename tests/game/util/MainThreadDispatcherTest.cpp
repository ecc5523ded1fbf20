/*
 * Drives the main-thread dispatcher frame by frame and checks which queued actions ran, in which
 * frame and in what order. A typical test starts a dispatcher, queues recorders on it, calls
 * step() to run a frame and compares the ran list with the expected name and frame pairs. The pass
 * belongs to the update phase: work queued before a step runs in that step's frame, and work
 * queued after the pass waits for the next one. The tests then cover throwing actions, async
 * tasks, engine sequences, and what destruction or a restart does to the queue and the
 * registration.
 */
#include "game/util/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

// What ran, and in which frame.
struct Ran {
  std::string what;
  long long frame;
  // Lets whole vectors be compared in one expectation, so an action in the wrong frame fails just
  // as a wrong name or order does.
  bool operator==(const Ran&) const = default;
};

// Used by the test framework for failure messages: {"w0", 12} prints as w0@12.
std::ostream& operator<<(std::ostream& os, const Ran& r) { return os << r.what << "@" << r.frame; }

class DispatcherTest : public gbtest::RuntimeTest {
 protected:
  // spawn() loads the prefab by name, so it has to be registered with the runtime's resources
  // before a test body runs.
  void install(eng::Runtime& runtime) override { registerMainThreadDispatcherPrefab(runtime.resources()); }

  // A dispatcher made from its prefab, as callers do; it runs its first pass in the next frame.
  MainThreadDispatcher& spawn() {
    eng::SceneObject* o = eng::instantiate(eng::Resources::loadPrefab("MainThreadDispatcher"));
    return *o->getComponent<MainThreadDispatcher>();
  }
  // A started dispatcher: the next step runs a pass.
  MainThreadDispatcher& ready() {
    MainThreadDispatcher& d = spawn();
    step();
    return d;
  }
  // The frame is read when the returned action runs, not when record() is called. The name is
  // copied into the action, which usually runs long after this call; record("a")() runs it on the
  // spot.
  std::function<void()> record(std::string what) {
    return [this, what] { ran.push_back({what, eng::Time::frameCount()}); };
  }
  long long frame() const { return eng::Time::frameCount(); }

  // Has no lock: recorders run in the dispatcher's pass, even when another thread queued them.
  std::vector<Ran> ran;
};

TEST_F(DispatcherTest, InstanceWithoutADispatcherThrowsUntilOneIsMadeFromThePrefab) {
  EXPECT_FALSE(MainThreadDispatcher::Exists());
  try {
    MainThreadDispatcher::Instance();
    FAIL() << "Instance() with no dispatcher must throw";
  } catch (const std::runtime_error& e) {
    // The message has to tell the developer what is absent and how to mend it; the parts are
    // searched separately so the words between them may change.
    const std::string message = e.what();
    EXPECT_NE(message.find("missing"), std::string::npos) << message;
    EXPECT_NE(message.find("\"MainThreadDispatcher\" prefab"), std::string::npos) << message;
    EXPECT_NE(message.find("to the scene"), std::string::npos) << message;
  }

  if (!MainThreadDispatcher::Exists()) spawn();
  ASSERT_TRUE(MainThreadDispatcher::Exists());
  MainThreadDispatcher& d = MainThreadDispatcher::Instance();
  EXPECT_EQ(d.name(), "MainThreadDispatcher");
  EXPECT_TRUE(d.gameObject().scene()->persistent()) << "marked to survive scene loads";

  // The new scene is empty, so a dispatcher found afterwards must be the old one carried over;
  // comparing addresses rules out a replacement.
  loadScene("Other", [] {});
  step();
  ASSERT_TRUE(MainThreadDispatcher::Exists());
  EXPECT_EQ(&MainThreadDispatcher::Instance(), &d);
}

TEST_F(DispatcherTest, WorkQueuedFromAnotherThreadRunsInTheNextPassInQueueingOrder) {
  MainThreadDispatcher& d = ready();
  // Queued after this frame's pass (from a thread started in the after-frame phase), so it runs
  // in the next frame.
  struct LateProducer : eng::Component {
    std::function<void()> produce;
    void lateUpdate() override {
      // lateUpdate() runs in later frames too, when the work has already been handed over.
      if (!produce) return;
      std::thread producer(std::move(produce));
      // A moved-from std::function has an unspecified value, so it is emptied explicitly;
      // otherwise the check above might pass again.
      produce = nullptr;
      // Joining within the frame makes the timing exact: all five actions are queued before the
      // next pass starts.
      producer.join();
    }
  };
  std::vector<std::function<void()>> work;
  for (int i = 0; i < 5; ++i) work.push_back(record("w" + std::to_string(i)));
  eng::SceneObject::create("Producer")->addComponent<LateProducer>()->produce = [&d, work] {
    for (const auto& w : work) d.Enqueue(w);
  };

  step();  // frame N: the work is queued after the pass
  const long long n = frame();
  EXPECT_TRUE(ran.empty());
  step();
  const std::vector<Ran> expected = {
      {"w0", n + 1}, {"w1", n + 1}, {"w2", n + 1}, {"w3", n + 1}, {"w4", n + 1}};
  EXPECT_EQ(ran, expected);
  step();
  EXPECT_EQ(ran.size(), 5u) << "each action runs once";
}

TEST_F(DispatcherTest, WorkQueuedByAnActionRunsInTheSamePassAfterWhatWasQueuedBefore) {
  MainThreadDispatcher& d = ready();
  d.Enqueue([&] {
    record("a")();
    // Goes behind "b", which is already queued. The queue runs a, b, c, d, with "d" added while
    // "c" runs, and one pass takes them all.
    d.Enqueue([&] {
      record("c")();
      d.Enqueue(record("d"));
    });
  });
  d.Enqueue(record("b"));
  step();
  const long long f = frame();
  const std::vector<Ran> expected = {{"a", f}, {"b", f}, {"c", f}, {"d", f}};
  EXPECT_EQ(ran, expected);
}

TEST_F(DispatcherTest, AThrowingActionEndsThePassAndTheRestRunInTheNextFrameInOrder) {
  MainThreadDispatcher& d = ready();
  d.Enqueue([&] {
    record("a")();
    // Queued while "c" and "d" are already waiting, so it has to come after both, even though the
    // throw delays all three.
    d.Enqueue(record("queued meanwhile"));
  });
  d.Enqueue([] { throw std::runtime_error("boom"); });
  d.Enqueue(record("c"));
  d.Enqueue(record("d"));
  step();
  const long long f = frame();
  EXPECT_EQ(ran, (std::vector<Ran>{{"a", f}}));
  // The engine catches the exception and logs it with the object's name; step() itself does not
  // throw.
  EXPECT_TRUE(log.contains("Exception in update of 'MainThreadDispatcher': boom"));

  step();
  // The throwing action is used up. Were it put back, it would throw again in frame f + 1 and "c"
  // would not run.
  const std::vector<Ran> expected = {{"a", f}, {"c", f + 1}, {"d", f + 1}, {"queued meanwhile", f + 1}};
  EXPECT_EQ(ran, expected);
  d.Enqueue(record("e"));
  step();
  EXPECT_EQ(ran.back(), (Ran{"e", f + 2})) << "the dispatcher keeps working after a throw";
}

// A long queue with a throw deep inside it: the pass takes entries out in batches, and neither the
// entries already taken out nor those still queued may be lost, run twice or reordered.
TEST_F(DispatcherTest, AThrowDeepInALongQueueLeavesEverythingAfterItInOrder) {
  MainThreadDispatcher& d = ready();
  constexpr int kCount = 300;
  // 0 and 299 are the two ends. With 63, frame f runs 0 to 62 and frame f + 1 runs 64 to 299, then
  // "meanwhile". With 0, entry 5 itself runs in the second frame, yet its follow-up still comes
  // last.
  for (const int thrower : {0, 63, 64, 150, kCount - 1}) {
    ran.clear();
    for (int i = 0; i < kCount; ++i) {
      if (i == thrower)
        d.Enqueue([] { throw std::runtime_error("deep"); });
      else if (i == 5)
        d.Enqueue([&] {
          // Records the same name as a plain entry 5 would, so the loops that build the expected
          // list need no special case.
          record("5")();
          d.Enqueue(record("meanwhile"));
        });
      else
        d.Enqueue(record(std::to_string(i)));
    }
    step();
    const long long f = frame();
    std::vector<Ran> expected;
    for (int i = 0; i < thrower; ++i) expected.push_back({std::to_string(i), f});
    EXPECT_EQ(ran, expected) << "thrower at " << thrower;
    step();
    for (int i = thrower + 1; i < kCount; ++i) expected.push_back({std::to_string(i), f + 1});
    expected.push_back({"meanwhile", f + 1});
    EXPECT_EQ(ran, expected) << "thrower at " << thrower;
  }
}

TEST_F(DispatcherTest, EnqueueAsyncCompletesTrueOrCarriesTheExceptionWithoutEndingThePass) {
  MainThreadDispatcher& d = ready();
  DispatcherTask ok = d.EnqueueAsync(record("ok"));
  // The exception is stored in the task, unlike one from Enqueue(), which ends the pass.
  DispatcherTask bad = d.EnqueueAsync([] { throw std::runtime_error("async boom"); });
  d.Enqueue(record("after"));
  // Queueing from the main thread does not run the action inline; it waits for the pass like any
  // other.
  EXPECT_FALSE(ok.isCompleted());
  EXPECT_FALSE(bad.isCompleted());

  step();
  ASSERT_TRUE(ok.isCompleted());
  EXPECT_FALSE(ok.isFaulted());
  EXPECT_TRUE(ok.result());
  EXPECT_EQ(ok.exception(), nullptr);

  ASSERT_TRUE(bad.isCompleted());
  EXPECT_TRUE(bad.isFaulted());
  EXPECT_THROW(
      {
        try {
          bad.result();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "async boom");
          // Rethrown so that the outer EXPECT_THROW sees the type after the message has been
          // checked here.
          throw;
        }
      },
      std::runtime_error);
  EXPECT_NE(bad.exception(), nullptr);
  EXPECT_EQ(ran.size(), 2u) << "the action after the failing one ran in the same pass";
  EXPECT_FALSE(log.contains("Exception in update")) << "the failure stayed in its task";
}

// A sequence awaiting tasks both ways.
struct TaskWaiter : eng::Component {
  std::vector<std::string> seen;
  eng::Sequence awaitDirectly(DispatcherTask task) {
    try {
      // Awaiting a failed task throws its exception here; catching it inside the sequence lets the
      // sequence end normally.
      const bool ok = co_await task;
      seen.push_back(ok ? "true" : "false");
    } catch (const std::exception& e) {
      seen.push_back(std::string("threw ") + e.what());
    }
  }
  eng::Sequence awaitUntil(DispatcherTask task) {
    // Polling tells that the task has ended, not how: the result is not read.
    co_await eng::WaitUntil{[task] { return task.isCompleted(); }};
    seen.push_back("until");
  }
};

TEST_F(DispatcherTest, ASequenceCanAwaitAnAsyncTask) {
  MainThreadDispatcher& d = ready();
  auto* w = eng::SceneObject::create("Waiter")->addComponent<TaskWaiter>();
  w->startSequence(w->awaitDirectly(d.EnqueueAsync([] {})));
  w->startSequence(w->awaitDirectly(d.EnqueueAsync([] { throw std::runtime_error("x"); })));
  w->startSequence(w->awaitUntil(d.EnqueueAsync([] {})));
  EXPECT_TRUE(w->seen.empty());
  step();  // the pass runs in update, before the sequence phase of the same frame
  EXPECT_EQ(w->seen, (std::vector<std::string>{"true", "threw x", "until"}));
}

// A sequence with two steps, one frame apart.
struct Steps : eng::Component {
  std::vector<Ran>* out = nullptr;
  // The name is taken by value because the sequence resumes a frame later, when the caller's
  // argument is gone.
  eng::Sequence twoSteps(std::string name) {
    out->push_back({name + "1", eng::Time::frameCount()});
    co_await eng::NextFrame{};
    out->push_back({name + "2", eng::Time::frameCount()});
  }
  eng::Sequence failing() {
    throw std::runtime_error("in sequence");
    // Not reached, but its presence makes this function a coroutine, so the throw happens inside
    // the sequence and not in the test body that calls failing().
    co_return;
  }
};

TEST_F(DispatcherTest, AQueuedSequenceStartsInThePassAndGoesOnUnderTheScheduler) {
  MainThreadDispatcher& d = ready();
  auto* s = eng::SceneObject::create("Steps")->addComponent<Steps>();
  s->out = &ran;
  // The call only creates the sequence. Its first step is recorded in frame f, when the pass
  // starts it.
  d.Enqueue(s->twoSteps("s"));
  d.Enqueue(s->failing());
  d.Enqueue(record("after"));
  step();
  const long long f = frame();
  EXPECT_EQ(ran, (std::vector<Ran>{{"s1", f}, {"after", f}}));
  EXPECT_TRUE(log.contains("in sequence")) << "the sequence's exception is logged";
  EXPECT_FALSE(log.contains("Exception in update")) << "and does not end the pass";
  step();
  EXPECT_EQ(ran.back(), (Ran{"s2", f + 1}));
}

TEST_F(DispatcherTest, OnlyTheFirstDispatcherRegistersAndOnlyItsDestructionClearsIt) {
  MainThreadDispatcher& first = spawn();
  MainThreadDispatcher& second = spawn();
  MainThreadDispatcher& third = spawn();
  step();
  EXPECT_EQ(&MainThreadDispatcher::Instance(), &first);
  // Tells later whether the second dispatcher is still alive without touching it if it is not.
  eng::Ref<MainThreadDispatcher> secondRef(&second);

  eng::destroy(&third.gameObject());
  step();
  ASSERT_TRUE(MainThreadDispatcher::Exists()) << "destroying an unregistered one keeps the registration";
  EXPECT_EQ(&MainThreadDispatcher::Instance(), &first);

  // Work queued through the first stays in the queue when it goes; the remaining one runs it.
  first.Enqueue(record("kept"));
  eng::destroy(&first.gameObject());
  step();
  EXPECT_FALSE(MainThreadDispatcher::Exists());
  EXPECT_TRUE(secondRef) << "the second dispatcher is never destroyed";
  // The queue is shared by the dispatchers, so the second one runs work that came in through the
  // first.
  EXPECT_EQ(ran, (std::vector<Ran>{{"kept", frame()}}));
  // The survivor does not take over the registration: it goes on running passes, yet Instance()
  // throws.
  EXPECT_THROW(MainThreadDispatcher::Instance(), std::runtime_error);
}

TEST_F(DispatcherTest, WorkLeftWhenAnActionDestroysTheDispatcherWaitsForTheNextOne) {
  MainThreadDispatcher& d = ready();
  d.Enqueue([&] {
    record("destroyer")();
    eng::destroy(&d.gameObject());
  });
  d.Enqueue(record("waiting"));
  step();
  EXPECT_EQ(ran.size(), 1u) << "a dispatcher being destroyed runs nothing more";
  EXPECT_FALSE(log.contains("could not be started"));
  EXPECT_FALSE(MainThreadDispatcher::Exists());
  // spawn() and not ready(), whose extra step would already run the waiting action one frame
  // before the one checked below.
  spawn();
  step();
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[1], (Ran{"waiting", frame()}));
}

TEST_F(DispatcherTest, ARestartStartsWithAnEmptyQueueAndNoRegistration) {
  MainThreadDispatcher& d = ready();
  d.Enqueue(record("lost"));
  DispatcherTask task = d.EnqueueAsync([] {});
  restart();
  EXPECT_FALSE(MainThreadDispatcher::Exists());
  ready();
  step(3);
  EXPECT_TRUE(ran.empty());
  // The dropped task stays incomplete, so code that holds one across a restart must not count on
  // it ending.
  EXPECT_FALSE(task.isCompleted());
}

}  // namespace
}  // namespace gb
