/*
 * Drives a session timer through simulated frames and checks which analytics events it sends as
 * real time passes its minute marks. The tests build the component through make, advance the clock
 * and compare names() with an expected list, so order counts as well as content. restart() comes
 * before each further case inside a test, because the clock and the recorded events would
 * otherwise carry over from the case before.
 */
#include "game/analytics/TessikSessionTimeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace gb {
namespace {

using Method = TessikSessionTimeManager::SessionTimeMethods;
using Strings = std::vector<std::string>;

// Listed in sending order, one name for each of the eleven marks that a limit of 50 produces.
const Strings kAll = {"Session_2_Minutes",  "Session_5_Minutes",  "Session_10_Minutes", "Session_15_Minutes",
                      "Session_20_Minutes", "Session_25_Minutes", "Session_30_Minutes", "Session_35_Minutes",
                      "Session_40_Minutes", "Session_45_Minutes", "Session_50_Plus"};

class TessikSessionTimeManagerTest : public gbtest::AnalyticsTest {
 protected:
  // Settings are read when it wakes: the object is activated once they are set.
  TessikSessionTimeManager* make(Method method, int maxThreshold = 50) {
    // Filled in by the scene callback, which has run by the time loadScene returns.
    TessikSessionTimeManager* manager = nullptr;
    loadScene("GamePlay", [&] {
      eng::SceneObject* object = eng::SceneObject::create("Session");
      object->setActive(false);
      manager = object->addComponent<TessikSessionTimeManager>();
      manager->sessionTimeMethod = method;
      manager->maxSessionThreshold = maxThreshold;
      object->setActive(true);
    });
    return manager;
  }
  static Strings names() {
    Strings out;
    for (const auto& e : events()) out.push_back(e.name);
    return out;
  }
  // Steps frames of dt until the real time since start-up reaches `seconds`.
  void runUntil(double seconds, double dt = 0.25) {
    while (eng::Time::realtimeSinceStartup() < seconds - 1e-6) step(1, dt);
  }
};

TEST_F(TessikSessionTimeManagerTest, MilestonesFireOnceEachAtTheirMinuteThenCheckingStops) {
  for (Method method : {Method::TimedSequence, Method::EachFrame}) {
    SCOPED_TRACE(int(method));
    restart();
    TessikSessionTimeManager* m = make(method);
    ASSERT_EQ(m->sessionThresholds.size(), 11u);
    EXPECT_TRUE(m->startSession);
    runUntil(119.0);
    step(1, 0.25);  // 1 min 59 s and a quarter
    EXPECT_TRUE(names().empty());
    // 121.5 s leaves room beyond the 120 s mark, because the timed method looks once a second and
    // not on each frame.
    runUntil(121.5);
    EXPECT_EQ(names(), Strings{"Session_2_Minutes"});
    EXPECT_TRUE(m->sessionThresholds[0].isDone);
    runUntil(299.0);
    EXPECT_EQ(names().size(), 1u) << "nothing more before 5 minutes";
    runUntil(302.0);
    EXPECT_EQ(names(), (Strings{"Session_2_Minutes", "Session_5_Minutes"}));
    // 2999 s is 49 min 59 s: the ten marks from 2 to 45 minutes are behind, and the last one needs
    // 3000 s.
    runUntil(2999.0);
    EXPECT_EQ(names().size(), 10u);
    runUntil(3003.0);
    EXPECT_EQ(names(), kAll);
    EXPECT_FALSE(m->startSession);
    // Exactly 50, although the clock already reads 3003 s, which is 50.05 minutes.
    EXPECT_EQ(m->sessionMinutes, 50.0f);
    runUntil(3300.0, 1.0);
    EXPECT_EQ(names(), kAll) << "each once";
  }
}

TEST_F(TessikSessionTimeManagerTest, ALateManagerCatchesUpOneThresholdPerCheck) {
  // Each frame: one per frame.
  step(1, 12 * 60.0);
  // The single 12-minute frame has already carried the clock past the 2, 5 and 10 minute marks. A
  // check sends one of them at most, so catching up takes three frames; the 15 minute mark is
  // still ahead, so ten more frames add nothing.
  make(Method::EachFrame);
  step();
  EXPECT_EQ(names(), Strings{"Session_2_Minutes"});
  step();
  step();
  EXPECT_EQ(names(), (Strings{"Session_2_Minutes", "Session_5_Minutes", "Session_10_Minutes"}));
  step(10);
  EXPECT_EQ(names().size(), 3u);

  // Timed sequence: one per second of real time, however short the frames.
  restart();
  step(1, 12 * 60.0);
  make(Method::TimedSequence);
  // 59 frames of 1/60 s stop just short of the first check, and two more cross it. After that, 60
  // frames make up one check interval.
  step(59, 1.0 / 60.0);
  EXPECT_TRUE(names().empty()) << "the first check comes after one second";
  step(2, 1.0 / 60.0);
  EXPECT_EQ(names(), Strings{"Session_2_Minutes"});
  step(60, 1.0 / 60.0);
  EXPECT_EQ(names(), (Strings{"Session_2_Minutes", "Session_5_Minutes"}));
  step(60, 1.0 / 60.0);
  EXPECT_EQ(names().size(), 3u);
  // Ten more seconds bring the clock to about 12 min 13 s, still below the 15 minute mark.
  step(600, 1.0 / 60.0);
  EXPECT_EQ(names().size(), 3u);
}

TEST_F(TessikSessionTimeManagerTest, RealTimeCountsNotScaledTime) {
  // At scale 0 game time stands still, so a timer that used it would never reach two minutes.
  eng::Time::setTimeScale(0.0f);
  make(Method::TimedSequence);
  runUntil(122.0);
  EXPECT_EQ(names(), Strings{"Session_2_Minutes"});
}

TEST_F(TessikSessionTimeManagerTest, TheLastMinuteMarkShapesTheThresholds) {
  // The limit cuts the list of marks: 7 keeps 2 and 5, and 4 keeps only 2. With 60 there are two
  // marks more than there are names, and each of those ends in a logged exception instead of an
  // event.
  const struct {
    int max;
    Strings expected;
    bool exceptions;  // unnamed values are not valid event names for the service
  } cases[] = {
      {7, {"Session_2_Minutes", "Session_5_Minutes"}, false},
      {4, {"Session_2_Minutes"}, false},
      {50, kAll, false},
      {60, kAll, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    restart();
    TessikSessionTimeManager* m = make(Method::EachFrame, c.max);
    // 70 minutes lies beyond even the largest limit. At one mark per frame, the 20 frames that
    // follow are enough for the eleven named marks and the two unnamed ones.
    step(1, 70 * 60.0);
    step(20);
    EXPECT_EQ(names(), c.expected);
    EXPECT_FALSE(m->startSession);
    int exceptions = 0;
    // rfind with position 0 matches only at the start of a line; the comparison then adds 0 or 1.
    for (const auto& line : log.lines()) exceptions += line.rfind("Exception: ", 0) == 0;
    EXPECT_EQ(exceptions, c.exceptions ? 2 : 0);
  }
  // A value without a name is turned into its decimal digits.
  EXPECT_EQ(
      TessikSessionTimeManager::thresholdName(static_cast<TessikSessionTimeManager::SessionThreshold>(12)),
      "12");
}

}  // namespace
}  // namespace gb
