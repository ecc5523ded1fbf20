/*
 * Checks an object that travels along a list of waypoints, given either as fixed points or as
 * scene objects. The fixture builds the mover and records its callbacks, and the tests step whole
 * frames and compare position, heading, target and recorded events. At speed 10 and 60 frames a
 * second the car covers one unit in 6 frames, so positions can be worked out from the frame count.
 * Pause tests also change the time scale, as timed pauses run on scaled time.
 */
#include "services/kit/WaypointMover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace services::kit {
namespace {

using eng::Vec3;

// A 10 × 10 square; at speed 10 each side takes one second.
const std::vector<Vec3> kSquare{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

void expectNear(Vec3 a, Vec3 b, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

class WaypointMoverTest : public gbtest::RuntimeTest {
 protected:
  WaypointMover* mover(PathLoop loop = PathLoop::Loop, int startIndex = 0) {
    WaypointMover* m = nullptr;
    loadScene("Road", [&] {
      m = eng::SceneObject::create("Car")->addComponent<WaypointMover>();
      m->points = kSquare;
      m->speed = 10;
      m->loopType = loop;
      m->startIndex = startIndex;
      // Both callbacks write into the fixture, so what a test reads in reached and ends covers the
      // whole run since the scene was loaded.
      m->onWaypointReached = [this](int i) { reached.push_back(i); };
      m->onPathEnd = [this] { ++ends; };
    });
    return m;
  }
  Vec3 position(const WaypointMover* m) const { return m->transform().position(); }

  std::vector<int> reached;
  int ends = 0;
};

struct PathCase {
  const char* name;
  PathLoop loop;
  int startIndex;
  int frames;  // at 60 a second: 6 frames a unit of path
  Vec3 expected;
  std::vector<int> reached;
  bool moving;
  int ends;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
  // instead of its raw bytes.
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class WaypointMoverPathTest : public WaypointMoverTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(WaypointMoverPathTest, FollowsThePathFromItsStartIndex) {
  const PathCase& c = GetParam();
  WaypointMover* m = mover(c.loop, c.startIndex);
  step(c.frames);
  expectNear(position(m), c.expected);
  EXPECT_EQ(reached, c.reached);
  EXPECT_EQ(m->moving(), c.moving);
  EXPECT_EQ(ends, c.ends);
}

// A side takes 60 frames. Looping for 270 passes four corners and ends half-way along the first
// side again; ping-pong for 210 runs three sides, then half of the last one backwards. Starting at
// index 2 for 90 frames reports 3 but not the start itself. Index 9 is held to 3, already the end
// of a one-way path, so the end fires with nothing reached. The names become part of the test
// names and must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaypointMoverPathTest,
    ::testing::Values(
        PathCase{"HalfAFirstSide", PathLoop::Loop, 0, 30, {5, 0, 0}, {}, true, 0},
        PathCase{"LoopsRoundToTheFirst", PathLoop::Loop, 0, 270, {5, 0, 0}, {1, 2, 3, 0}, true, 0},
        PathCase{"PingPongTurnsBack", PathLoop::PingPong, 0, 210, {5, 0, 10}, {1, 2, 3}, true, 0},
        PathCase{"OnceStopsAtTheLast", PathLoop::Once, 0, 300, {0, 0, 10}, {1, 2, 3}, false, 1},
        PathCase{"StartsAtItsStartIndex", PathLoop::Loop, 2, 90, {0, 0, 5}, {3}, true, 0},
        PathCase{"StartIndexHeldWithinThePath", PathLoop::Once, 9, 60, {0, 0, 10}, {}, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaypointMoverTest, FacesItsDirectionOfTravel) {
  WaypointMover* m = mover();
  step(30);
  expectNear(m->transform().forward(), {1, 0, 0}, "first side");
  // Ninety frames in total put the car half-way along the second side, clear of the corner where
  // the heading changes.
  step(60);
  expectNear(m->transform().forward(), {0, 0, 1}, "second side");
}

// pause(s) holds the car; with s > 0 it moves on by itself after s seconds of scaled time.
struct PauseCase {
  float seconds;
  float timeScale;
  int heldFrames;  // -1: held until resume()
};

class WaypointMoverPauseTest : public WaypointMoverTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(WaypointMoverPauseTest, PauseHoldsAndResumeGoesOnWithoutRewinding) {
  const PauseCase c = GetParam();
  WaypointMover* m = mover();
  step(30);
  eng::Time::setTimeScale(c.timeScale);
  m->pause(c.seconds);
  const Vec3 held = position(m);
  // Without a timer the hold has no end of its own, so 600 frames, ten seconds, stand in for
  // "indefinitely".
  const int hold = c.heldFrames < 0 ? 600 : c.heldFrames;
  step(hold);
  expectNear(position(m), held, "held");
  EXPECT_TRUE(m->paused());
  if (c.heldFrames < 0) m->resume();
  step(3);  // a timed resume ends in the first of these frames (or the next, by rounding)
  EXPECT_FALSE(m->paused());
  EXPECT_GT(position(m).x, held.x) << "moves on along the same side";
  // The car was 30 frames into a 60-frame side and has moved for at most three more, so waypoint 1
  // must still be ahead.
  EXPECT_EQ(m->targetIndex(), 1) << "pausing does not rewind the path";
}

// Zero and negative seconds both mean no timer. One second lasts 60 frames at normal speed and 120
// at half speed, and each hold count stops one frame short of that.
INSTANTIATE_TEST_SUITE_P(Cases, WaypointMoverPauseTest,
                         ::testing::Values(PauseCase{0, 1, -1}, PauseCase{-3, 1, -1}, PauseCase{1, 1, 59},
                                           PauseCase{1, 0.5f, 119}));

TEST_F(WaypointMoverTest, LaterPauseWithoutTimerCancelsAnEarlierTimedOne) {
  WaypointMover* m = mover();
  step(6);
  m->pause(0.5f);
  step(10);
  // Ten of the first pause's 30 frames are used up; had its timer survived this call, it would run
  // out during the 120 frames below.
  m->pause(0);
  step(120);
  EXPECT_TRUE(m->paused());
  m->resume();
  m->resume();  // a second resume changes nothing
  step(2);
  EXPECT_FALSE(m->paused());
}

TEST_F(WaypointMoverTest, FollowsWaypointObjectsWhereTheyAreAndSkipsOnesThatAreGone) {
  WaypointMover* m = nullptr;
  std::vector<eng::SceneObject*> marks;
  loadScene("Road", [&] {
    for (int i = 0; i < 3; ++i) {
      marks.push_back(eng::SceneObject::create("Mark" + std::to_string(i)));
      marks.back()->transform().setPosition(kSquare[static_cast<size_t>(i)]);
    }
    m = eng::SceneObject::create("Car")->addComponent<WaypointMover>();
    for (auto* mark : marks) m->path.emplace_back(mark);
    m->speed = 10;
  });
  // From (0, 0, 0) the car now heads along z and covers 10 units in 60 frames. A position stored
  // at load would have sent it along x instead.
  marks[1]->transform().setPosition({0, 0, 20});  // moved after the scene was laid out
  expectNear(m->waypointPosition(1), {0, 0, 20});
  step(60);
  expectNear(position(m), {0, 0, 10});

  eng::destroy(marks[2]);
  // In 200 frames the car covers about 33 units: 10 on to mark 1, 20 back to mark 0 and some 3 out
  // again. Both marks have x = 0, so any drift in x would mean it had headed for the destroyed one
  // at (10, 0, 10).
  step(200);  // mark 2 is skipped: the car shuttles between marks 0 and 1
  const auto lines = log.lines();
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& l) { return l.find("waypoint 2 is gone") != std::string::npos; }),
      1);
  EXPECT_EQ(position(m).x, 0);
  EXPECT_LE(position(m).z, 20.001f);
}

}  // namespace
}  // namespace services::kit
