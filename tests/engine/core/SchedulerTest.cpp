// Timed sequences: where they run in the frame, scaled and real-time waits, next frame and
// wait-until, nesting, every way they end, and exceptions.
#include <gmock/gmock.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::NextFrame;
using eng::SceneObject;
using eng::Sequence;
using eng::SequenceHandle;
using ::testing::ElementsAre;
using Trace = std::vector<std::string>;

// Sequences to start from the tests; each is a member function taking its arguments by value.
class Runner : public eng::Component {
 public:
  // Plain public fields that the tests read between frames. They go away with the component, so a
  // test that destroys the runner must count elsewhere.
  int ticks = 0;
  bool done = false;
  bool flag = false;
  Trace trace;
  // Assigned from startSequence's result, so it is not yet set while a sequence runs up to its
  // first wait.
  SequenceHandle self;

  Sequence tick() {
    while (true) {
      // Counts before waiting, so starting gives 1 and each frame adds one.
      ++ticks;
      co_await NextFrame{};
    }
  }
  // Counts like tick, but into an int of the caller's, which can be checked after the owner is
  // destroyed.
  Sequence tickInto(int* sink) {
    while (true) {
      ++*sink;
      co_await NextFrame{};
    }
  }
  Sequence scaled(float seconds) {
    co_await eng::WaitSeconds{seconds};
    done = true;
  }
  Sequence realtime(float seconds) {
    co_await eng::WaitRealtime{seconds};
    done = true;
  }
  Sequence untilFlag() {
    trace.push_back("waits");
    // The condition reads the member on each check, so a test can set flag from outside between
    // frames.
    co_await eng::WaitUntil{[this] { return flag; }};
    trace.push_back("frame " + std::to_string(eng::Time::frameCount()));
    done = true;
  }
  // Throws or finishes only after its wait, so a failure comes out of a later frame and not out of
  // the call that started the sequence. Arguments are taken by value because a coroutine copies
  // them into its frame, where a reference could dangle after a wait.
  Sequence child(float seconds, bool fail) {
    trace.push_back("child begins");
    co_await eng::WaitSeconds{seconds};
    if (fail) throw std::runtime_error("child failed");
    trace.push_back("child ends at frame " + std::to_string(eng::Time::frameCount()));
  }
  // Awaits the child either inside a try block or bare. Without the catch, the child's exception
  // leaves through co_await, so the closing note and done are never reached.
  Sequence parent(bool childFails, bool parentCatches) {
    trace.push_back("parent begins");
    if (parentCatches) {
      try {
        co_await child(0.5f, childFails);
      } catch (const std::exception& e) {
        trace.push_back(std::string("caught ") + e.what());
      }
    } else {
      co_await child(0.5f, childFails);
    }
    trace.push_back("parent ends at frame " + std::to_string(eng::Time::frameCount()));
    done = true;
  }
  Sequence failAfter(int frames, std::string message) {
    // With frames at 0 there is no wait at all, and the throw happens inside startSequence.
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    throw std::runtime_error(message);
  }
  Sequence stopSelfAt(int tickCount) {
    while (true) {
      // Stops the sequence from within its own body, which still runs on to the next wait. The
      // count must be at least 2: the first tick happens inside startSequence, before self is
      // assigned.
      if (++ticks == tickCount) self.stop();
      co_await NextFrame{};
    }
  }
  // Ends its own sequences before its first wait, one way or the other.
  Sequence endOwnerThenTick(bool deactivate) {
    // Both branches end this sequence while its body is still running, so the wait that follows
    // must not register it again. Ticks are counted only after the wait, so a single wrong resume
    // shows.
    if (deactivate)
      gameObject().setActive(false);
    else
      stopAllSequences();
    while (true) {
      co_await NextFrame{};
      ++ticks;
    }
  }
  // Waits for `seconds` (scaled or real), notes `name`, then does it again after `again` seconds.
  Sequence note(std::string name, float seconds, bool real, float again) {
    if (real)
      co_await eng::WaitRealtime{seconds};
    else
      co_await eng::WaitSeconds{seconds};
    trace.push_back(name);
    // A negative value ends here; zero still waits, until the next sequence phase.
    if (again < 0) co_return;
    co_await eng::WaitSeconds{again};
    trace.push_back(name + " again");
  }
  // Has no wait, so a start that is accepted would finish at once. If done stays false, a refused
  // start never entered the body.
  Sequence setsFlag() {
    done = true;
    co_return;
  }
};

// Records where in the frame a sequence it started in start() runs.
class FramePhases : public eng::Component {
 public:
  Trace trace;
  void start() override {
    trace.push_back("start");
    startSequence(loop());
  }
  void update() override { trace.push_back("update"); }
  void lateUpdate() override { trace.push_back("lateUpdate"); }
  Sequence loop() {
    for (int i = 0;; ++i) {
      // Number 0 is noted inside start(), as the sequence runs to its first wait at once.
      trace.push_back("sequence " + std::to_string(i));
      co_await NextFrame{};
    }
  }
};

class SequenceTest : public gbtest::RuntimeTest {
 protected:
  Runner* runner(const std::string& name = "R", SceneObject* parent = nullptr) {
    return SceneObject::create(name, parent)->addComponent<Runner>();
  }
};

TEST_F(SequenceTest, RunsToItsFirstWaitAtOnceThenResumesBetweenUpdateAndLateUpdate) {
  auto* phases = SceneObject::create("P")->addComponent<FramePhases>();
  // The wait begun in frame 1 must not end in that frame's own sequence phase, so "sequence 1"
  // appears only in frame 2, between the two updates.
  step(2);
  EXPECT_THAT(phases->trace, ElementsAre("start", "sequence 0", "update", "lateUpdate",  //
                                         "update", "sequence 1", "lateUpdate"));
}

TEST_F(SequenceTest, ScaledWaitHonoursTheTimeScale) {
  struct Case {
    float timeScale;
    double dt;
    double realSeconds;  // a 2 s wait takes this long in unscaled time
  };
  for (Case c : {Case{1, kDt, 2}, Case{0.5f, kDt, 4}, Case{0.0001f, 0.25, 20000}}) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
    eng::Time::setTimeScale(c.timeScale);
    Runner* r = runner();
    r->startSequence(r->scaled(2));
    // Brackets the due time by half a percent to allow for rounding in the summed clock. At scale
    // 1 and 60 frames per second, the 2 s wait is checked after 119 and 121 frames; at 0.0001 with
    // 0.25 s frames, after 79600 and 80400.
    const int before = static_cast<int>(std::floor(0.995 * c.realSeconds / c.dt));
    const int after = static_cast<int>(std::ceil(1.005 * c.realSeconds / c.dt));
    step(before, c.dt);
    EXPECT_FALSE(r->done) << "done after " << before * c.dt << " s";
    step(after - before, c.dt);
    EXPECT_TRUE(r->done) << "not done after " << after * c.dt << " s";
    eng::destroy(&r->gameObject());
  }
}

TEST_F(SequenceTest, RealtimeWaitIgnoresTheTimeScale) {
  // At scale 0 the scaled clock stands still, so only a wait on real time can end.
  for (float scale : {1.0f, 0.0001f, 0.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    eng::Time::setTimeScale(scale);
    Runner* r = runner();
    r->startSequence(r->realtime(2));
    runFor(1.95);
    EXPECT_FALSE(r->done);
    runFor(0.1);
    EXPECT_TRUE(r->done);
    eng::destroy(&r->gameObject());
  }
}

TEST_F(SequenceTest, TimedWaitsDueInOnePhaseResumeInStartOrderAndIdleOnesAreNotPolled) {
  Runner* r = runner();
  const struct {
    const char* name;
    float seconds;
    bool real;
    float again;  // < 0: ends after the first wait
  } starts[] = {
      {"a 0.5", 0.5f, false, -1}, {"b 0.1", 0.1f, true, 0}, {"c 0.25", 0.25f, false, 5},
      {"d 0", 0, false, -1},      {"e 2", 2, true, -1},     {"f 0.1", 0.1f, false, 0.25f},
  };
  // All six begin at time 0 and run to their first wait here. The order of this table is the start
  // order that the checks below expect.
  for (const auto& c : starts) r->startSequence(r->note(c.name, c.seconds, c.real, c.again));
  EXPECT_EQ(rt().scheduler().polledCount(), 0u) << "timed waits are not looked at each frame";
  // At 0.3 s, b, c, d and f are due. Sorted by wake time d would come first, but it keeps its
  // place after b and c.
  step(1, 0.3);  // due in this phase, in start order (not in wake order)
  EXPECT_THAT(r->trace, ElementsAre("b 0.1", "c 0.25", "d 0", "f 0.1"));
  r->trace.clear();
  // At 0.6 s, a is past 0.5 s and f's second wait ended at 0.55 s. The zero wait of b began in the
  // last phase and so could not end there.
  step(1, 0.3);  // a's 0.5 s, b's zero wait begun last phase, f's 0.25 s from 0.3 s
  EXPECT_THAT(r->trace, ElementsAre("a 0.5", "b 0.1 again", "f 0.1 again"));
  r->trace.clear();
  step(4, 0.3);  // 1.8 s in: e is due only at 2 s
  EXPECT_TRUE(r->trace.empty());
  step(1, 0.3);
  EXPECT_THAT(r->trace, ElementsAre("e 2"));
  r->trace.clear();
  r->gameObject().setActive(false);  // c's 5 s wait ends with its owner
  // Runs 9 s more, well past 5.3 s, when c's second wait would have ended.
  step(30, 0.3);
  EXPECT_TRUE(r->trace.empty());
  // The other five finished by themselves and c ended with its owner, so nothing may remain.
  EXPECT_EQ(rt().scheduler().count(), 0u);
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
  Runner* r = runner();
  r->startSequence(r->tick());
  EXPECT_EQ(r->ticks, 1);
  step(3);
  // One tick from the start and one for each of the three frames.
  EXPECT_EQ(r->ticks, 4);
}

TEST_F(SequenceTest, WaitUntilResumesInTheFirstPhaseWhereItHolds) {
  Runner* r = runner();
  r->startSequence(r->untilFlag());
  step(3);
  EXPECT_FALSE(r->done);
  r->flag = true;
  // The flag was set after frame 3, so the first phase that sees it is in frame 4.
  step();
  EXPECT_THAT(r->trace, ElementsAre("waits", "frame 4"));

  // Already true: no wait at all.
  r->trace.clear();
  // No frame is stepped here: the sequence passes its wait inside startSequence, so the frame
  // number is still 4.
  r->startSequence(r->untilFlag());
  EXPECT_THAT(r->trace, ElementsAre("waits", "frame 4"));
}

TEST_F(SequenceTest, AwaitedSequenceRunsAsASubStep) {
  Runner* r = runner();
  r->startSequence(r->parent(false, false));
  runFor(0.5);  // 30 frames: the child's wait ends in frame 30
  // The parent goes on in the same frame in which its child ends, without losing a frame to the
  // handover.
  EXPECT_THAT(r->trace, ElementsAre("parent begins", "child begins", "child ends at frame 30",
                                    "parent ends at frame 30"));

  // Stopped while its sub-step waits: neither goes on.
  Runner* stopped = runner("Stopped");
  // The handle belongs to the outer sequence, and stopping it must also end the child it awaits.
  // Ten frames fall well short of the child's 30.
  SequenceHandle h = stopped->startSequence(stopped->parent(false, false));
  step(10);
  h.stop();
  runFor(1);
  EXPECT_THAT(stopped->trace, ElementsAre("parent begins", "child begins"));
  EXPECT_FALSE(stopped->done);
}

TEST_F(SequenceTest, AnExceptionOfASubStepReachesTheAwaitingSequence) {
  Runner* caught = runner("Catches");
  caught->startSequence(caught->parent(true, true));
  Runner* uncaught = runner("Lets");
  SequenceHandle h = uncaught->startSequence(uncaught->parent(true, false));
  runFor(1);
  EXPECT_THAT(caught->trace,
              ElementsAre("parent begins", "child begins", "caught child failed", "parent ends at frame 30"));
  // The child's exception ends the parent too. It is logged once it leaves the outer sequence,
  // under that owner's name.
  EXPECT_THAT(uncaught->trace, ElementsAre("parent begins", "child begins"));
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(log.contains("Exception in a sequence of 'Lets': child failed"));
  EXPECT_FALSE(log.contains("of 'Catches'"));
}

TEST_F(SequenceTest, AnExceptionIsLoggedAndEndsOnlyThatSequence) {
  Runner* r = runner("Owner");
  SequenceHandle ticking = r->startSequence(r->tick());
  // Waits in the start and in frame 1, then throws in frame 2, leaving three more frames to show
  // that the others go on.
  SequenceHandle failing = r->startSequence(r->failAfter(2, "kaput"));
  Runner* other = runner("Other");
  other->startSequence(other->tick());
  // The exception is raised inside startSequence but does not reach the caller: it is logged, and
  // the handle that comes back is not running.
  SequenceHandle atOnce = other->startSequence(other->failAfter(0, "at once"));
  EXPECT_TRUE(log.contains("Exception in a sequence of 'Other': at once"));
  EXPECT_FALSE(atOnce.running());
  step(5);
  EXPECT_TRUE(log.contains("Exception in a sequence of 'Owner': kaput"));
  EXPECT_FALSE(failing.running());
  EXPECT_TRUE(ticking.running());
  // One tick at the start plus five frames, so neither the failure beside it nor the one on the
  // other runner cost a tick.
  EXPECT_EQ(r->ticks, 6);
  EXPECT_EQ(other->ticks, 6);
}

TEST_F(SequenceTest, EndsForGoodWhenItsOwnerIsDeactivatedOrDestroyed) {
  enum class End { DeactivateObject, DeactivateParent, DestroyObject, DestroyParent, DestroyComponent };
  for (End how : {End::DeactivateObject, End::DeactivateParent, End::DestroyObject, End::DestroyParent,
                  End::DestroyComponent}) {
    SCOPED_TRACE("way " + std::to_string(static_cast<int>(how)));
    // Held as a Ref because one of the ways below destroys the parent before the end of the round.
    eng::Ref<SceneObject> parent = SceneObject::create("Parent");
    Runner* r = runner("R", parent.get());
    int ticks = 0;  // outlives a destroyed owner
    SequenceHandle h = r->startSequence(r->tickInto(&ticks));
    step(2);
    ASSERT_EQ(ticks, 3);
    switch (how) {
      case End::DeactivateObject:
        r->gameObject().setActive(false);
        break;
      case End::DeactivateParent:
        parent->setActive(false);
        break;
      case End::DestroyObject:
        eng::destroy(&r->gameObject());
        break;
      case End::DestroyParent:
        eng::destroy(parent.get());
        break;
      case End::DestroyComponent:
        eng::destroy(r);
        break;
    }
    // The sequence must count as ended straight away, even where the owner itself is destroyed
    // only at the end of the frame.
    EXPECT_FALSE(h.running());
    step();
    EXPECT_EQ(ticks, 3) << "resumed after its owner was ended";
    // Relies on the enum's order, with the deactivating ways before the destroying ones. After a
    // destroying way, r dangles by now and must not be touched.
    if (how < End::DestroyObject) {
      r->gameObject().setActive(true);
      parent->setActive(true);
    }
    step(3);
    EXPECT_EQ(ticks, 3) << "re-enabling restarted the sequence";
    EXPECT_FALSE(h.running());
    // Clears the round's objects before the next one. After DestroyParent the Ref is empty, so
    // destroy is handed null here.
    eng::destroy(parent.get());
    step();
  }
}

TEST_F(SequenceTest, ASequenceThatEndsItsOwnerBeforeItsFirstWaitNeverResumes) {
  for (bool deactivate : {true, false}) {
    SCOPED_TRACE(deactivate ? "deactivates its object" : "stops all sequences of its owner");
    Runner* r = runner();
    SequenceHandle h = r->startSequence(r->endOwnerThenTick(deactivate));
    // The owner ended the sequence while startSequence was still running it, so the returned
    // handle must already be finished.
    EXPECT_FALSE(h.running());
    step(2);
    // Activating the owner again must not revive the sequence.
    r->gameObject().setActive(true);
    step(2);
    EXPECT_EQ(r->ticks, 0);
    eng::destroy(&r->gameObject());
    step();
  }
}

TEST_F(SequenceTest, StopsThroughItsHandleOrByItself) {
  Runner* r = runner();
  SequenceHandle h = r->startSequence(r->tick());
  Runner* other = runner("Other");
  SequenceHandle untouched = other->startSequence(other->tick());
  step(2);
  h.stop();
  EXPECT_FALSE(h.running());
  step(3);
  // One tick at the start and two frames before the stop; the three frames after it add none.
  EXPECT_EQ(r->ticks, 3);
  EXPECT_TRUE(untouched.running());
  EXPECT_EQ(other->ticks, 6);

  Runner* s = runner("Self");
  // The first tick happens before self is assigned. Ticks 2 and 3 fall in frames 1 and 2, so the
  // stop finds a valid handle and the last three frames add nothing.
  s->self = s->startSequence(s->stopSelfAt(3));
  step(5);
  EXPECT_EQ(s->ticks, 3);
  EXPECT_FALSE(s->self.running());
}

TEST_F(SequenceTest, StartingOnAnInactiveOrDestroyedOwnerIsRefused) {
  SceneObject* parent = SceneObject::create("Hidden");
  parent->setActive(false);
  // The runner's own object was never switched off; an inactive parent is enough to refuse the
  // start. The log gives the full path, which tells apart objects of the same name.
  Runner* inactive = runner("R", parent);
  SequenceHandle refused = inactive->startSequence(inactive->setsFlag());
  EXPECT_TRUE(refused.empty());
  EXPECT_FALSE(refused.running());
  EXPECT_FALSE(inactive->done);
  EXPECT_TRUE(log.contains("'Hidden/R' is inactive")) << ::testing::PrintToString(log.lines());

  Runner* doomed = runner("Doomed");
  eng::destroy(doomed);
  // The component still exists until the frame ends, so the call is valid, but being marked for
  // destruction already refuses new sequences.
  EXPECT_TRUE(doomed->startSequence(doomed->setsFlag()).empty());
  EXPECT_FALSE(doomed->done);
}

}  // namespace
