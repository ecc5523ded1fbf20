// References and destruction: a Ref keeps answering until the end of the frame, then compares
// equal to none; children go with their parent; delayed destroys count scaled time.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Ref;
using eng::SceneObject;

// Counts its updates into an outside int, which can still be read after the component is
// destroyed, or into its own member when the test does not need the count.
class Counter : public eng::Component {
 public:
  Counter() = default;
  explicit Counter(int* sink) : sink_(sink) {}
  void update() override { ++*sink_; }

 private:
  int own_ = 0;
  // Points into the object itself by default, so a memberwise copy would go on counting into the
  // original.
  int* sink_ = &own_;
};

// In its first update destroys `victim`, then reads it back in lateUpdate.
class Killer : public eng::Component {
 public:
  Ref<SceneObject> victim;
  bool answeredInLateUpdate = false;
  void update() override {
    // Fires once only; in later frames the Ref no longer has a target.
    if (!fired_) eng::destroy(victim.get());
    fired_ = true;
  }
  void lateUpdate() override {
    // Keeps the answer from the first frame. A later lateUpdate would find the Ref empty and
    // overwrite true with false.
    if (lateSeen_) return;
    lateSeen_ = true;
    // The null check comes first so that the name and the flag are read only from a live target.
    answeredInLateUpdate = victim != nullptr && victim->name() == "Victim" && victim->destroying();
  }

 private:
  bool fired_ = false;
  bool lateSeen_ = false;
};

using DestroyTest = gbtest::RuntimeTest;

TEST_F(DestroyTest, RefAnswersUntilTheEndOfTheFrameThenComparesEqualToNone) {
  // The zero updates expected below depend on the killer updating before the victim, so creation
  // order matters here.
  auto* killer = SceneObject::create("Killer")->addComponent<Killer>();
  SceneObject* victim = SceneObject::create("Victim");
  int victimUpdates = 0;
  auto* counter = victim->addComponent<Counter>(&victimUpdates);
  killer->victim = victim;
  Ref<SceneObject> objectRef = victim;
  Ref<Counter> componentRef = counter;
  // Converting to a Ref of the base type must keep tracking the same target, so this one empties
  // along with the others.
  Ref<eng::Component> baseRef = componentRef;

  step();  // starts both; the killer's update destroys the victim, which then skips its update
  EXPECT_TRUE(killer->answeredInLateUpdate);
  EXPECT_EQ(victimUpdates, 0) << "a destroyed object gets no further hooks in its last frame";
  EXPECT_TRUE(objectRef == nullptr);
  EXPECT_TRUE(componentRef == nullptr);
  EXPECT_TRUE(baseRef == nullptr);
  EXPECT_FALSE(objectRef);
  EXPECT_EQ(objectRef.get(), nullptr);
  EXPECT_EQ(eng::Scenes::find("Victim"), nullptr);
}

TEST_F(DestroyTest, DestroyingAParentDestroysItsChildren) {
  SceneObject* parent = SceneObject::create("P");
  SceneObject* child = SceneObject::create("C", parent);
  SceneObject* grandchild = SceneObject::create("G", child);
  Ref<SceneObject> childRef = child, grandchildRef = grandchild;
  Ref<Counter> counterRef = grandchild->addComponent<Counter>();
  SceneObject* sibling = SceneObject::create("S");
  step();
  eng::destroy(parent);
  // The mark reaches the whole subtree as soon as the parent is destroyed, while the Refs keep
  // answering until the frame ends.
  EXPECT_TRUE(grandchild->destroying());
  EXPECT_TRUE(counterRef->destroying());
  EXPECT_TRUE(grandchildRef);
  step();
  EXPECT_TRUE(childRef == nullptr);
  EXPECT_TRUE(grandchildRef == nullptr);
  EXPECT_TRUE(counterRef == nullptr);
  EXPECT_EQ(eng::Scenes::find("S"), sibling);
}

TEST_F(DestroyTest, DestroyingOneComponentKeepsItsObject) {
  SceneObject* o = SceneObject::create("O");
  Ref<Counter> counter = o->addComponent<Counter>();
  eng::destroy(counter.get());
  eng::destroy(counter.get());  // twice is harmless
  step();
  EXPECT_TRUE(counter == nullptr);
  // After the step the component is gone from its object's list as well, while the object itself
  // can still be found.
  EXPECT_EQ(o->getComponent<Counter>(), nullptr);
  EXPECT_EQ(eng::Scenes::find("O"), o);
}

TEST_F(DestroyTest, DelayedDestroyWaitsThatManySecondsOfScaledTime) {
  struct Case {
    float timeScale;
    double aliveAt, goneAt;  // seconds of unscaled time after the call
  };
  // At scale 0.5, one scaled second takes two unscaled ones, so the object must live at 1.95 s and
  // be gone at 2.05 s. The margin of 0.05 s is three frames at 60 per second.
  for (Case c : {Case{1, 0.95, 1.05}, Case{0.5f, 1.95, 2.05}}) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
    eng::Time::setTimeScale(c.timeScale);
    Ref<SceneObject> o = SceneObject::create("Timed");
    eng::destroy(o.get(), 1.0f);
    runFor(c.aliveAt);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->destroying());
    // Runs only the remaining 0.1 s, as the clock has already advanced to aliveAt.
    runFor(c.goneAt - c.aliveAt);
    EXPECT_TRUE(o == nullptr);
  }
}

TEST_F(DestroyTest, RefComparesByTarget) {
  SceneObject* a = SceneObject::create("A");
  SceneObject* b = SceneObject::create("B");
  Ref<SceneObject> ra = a, ra2 = a, rb = b, none;
  EXPECT_TRUE(ra == ra2);
  EXPECT_FALSE(ra == rb);
  EXPECT_TRUE(ra == a);
  EXPECT_TRUE(none == nullptr);
  eng::destroy(a);
  eng::destroy(b);
  // From here a and b dangle, so the checks below use only the Refs.
  step();
  EXPECT_TRUE(ra == none) << "two refs to destroyed targets are both none";
  EXPECT_TRUE(ra == rb);
}

}  // namespace
