// A simulated app restart: per-run statics back to their initial values, scenes torn down, time
// and random numbers from the start, stored preferences kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/RunStatic.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "support/RuntimeFixture.h"

namespace {

// Covers plain values with an initial value and an object that starts empty. They are static, so
// what one test leaves in them is still there for later code in the process until a reset.
struct AdConstants {
  static inline eng::RunStatic<bool> ShowAd{false};
  static inline eng::RunStatic<int> Shown{3};
  static inline eng::RunStatic<std::string> Placement{"Level_Start"};
  static inline eng::RunStaticObject<std::vector<int>> Queue;
};

// Counts its onDestroy and, as a pickup might, leaves an object behind.
class Quitter : public eng::Component {
 public:
  // The count lives outside the component, so it can be read after the component is gone. The
  // pointer must stay valid through the teardown.
  explicit Quitter(int* destroyed) : destroyed_(destroyed) {}
  void onDestroy() override {
    ++*destroyed_;
    // Creates an object while others are being torn down, so a teardown that walks only the
    // objects it started with would leave this one behind.
    eng::SceneObject::create("Debris");
  }

 private:
  int* destroyed_;
};

using RestartTest = gbtest::RuntimeTest;

TEST_F(RestartTest, ResetsPerRunStateAndKeepsStoredPreferences) {
  AdConstants::ShowAd = true;
  AdConstants::Shown = AdConstants::Shown + 4;
  // Changes the value in place through the arrow, without an assignment, so a reset cannot rely on
  // noticing assignments.
  AdConstants::Placement->append("_2");
  AdConstants::Queue->push_back(1);
  ASSERT_TRUE(AdConstants::ShowAd);
  ASSERT_EQ(AdConstants::Shown, 7);
  eng::Prefs::setInt("coins", 42);
  eng::Prefs::setString("name", "Bolt");

  int destroyed = 0;
  eng::Ref<eng::SceneObject> scene = eng::SceneObject::create("InScene");
  scene->addComponent<Quitter>(&destroyed);
  eng::SceneObject* survivor = eng::SceneObject::create("Survivor");
  survivor->addComponent<Quitter>(&destroyed);
  // Lets this object outlive a scene load, which makes it the harder case for the restart.
  eng::dontDestroyOnLoad(survivor);
  eng::Ref<eng::SceneObject> survivorRef = survivor;

  eng::Time::setTimeScale(0.5f);
  // Moves the frame count and the time off zero, so the zeros checked after the restart mean
  // something.
  step(10);
  rt().world().registerScene("Elsewhere", [] { eng::SceneObject::create("ElsewhereObject"); });
  eng::Scenes::load("Elsewhere");  // asked for outside a frame: dropped by the restart
  // Records the first draw for seed 1, the value the run is expected to begin with after the
  // restart. Seeding with 99 afterwards keeps a source that was not reset from passing by chance.
  const float firstDraw = [] {
    eng::Random::initState(1);
    return eng::Random::value();
  }();
  eng::Random::initState(99);

  restart();

  EXPECT_FALSE(AdConstants::ShowAd);
  EXPECT_EQ(AdConstants::Shown, 3);
  EXPECT_EQ(AdConstants::Placement.get(), "Level_Start");
  EXPECT_TRUE(AdConstants::Queue->empty());
  EXPECT_EQ(eng::Prefs::getInt("coins", 0), 42);
  EXPECT_EQ(eng::Prefs::getString("name", ""), "Bolt");
  EXPECT_TRUE(scene == nullptr);
  EXPECT_TRUE(survivorRef == nullptr) << "a restart tears down the surviving objects too";
  EXPECT_EQ(eng::Scenes::find("//Debris"), nullptr) << "objects made during the teardown outlived it";
  // One onDestroy each for the scene object and the survivor.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(eng::Time::frameCount(), 0);
  EXPECT_EQ(eng::Time::time(), 0.0f);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(eng::Random::value(), firstDraw) << "random numbers start again from the run's seed";
  // Runs a frame so that a load still pending from before the restart would have its chance to
  // happen.
  step();
  EXPECT_EQ(eng::Scenes::find("ElsewhereObject"), nullptr) << "a load asked for in the last run";
}

}  // namespace
