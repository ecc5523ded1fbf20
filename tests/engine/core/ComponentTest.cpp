// The component lifecycle: hook order, deferred awake, start timing, enable/disable on
// (de)activation, onDestroy, fixed steps in scaled time, and which hooks are called at all.
#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Trace = std::vector<std::string>;

// Writes "<tag>.<hook>" for every lifecycle hook; awake also records the field the builder set.
class Recorder : public eng::Component {
 public:
  Recorder(Trace* trace, std::string tag) : trace_(trace), tag_(std::move(tag)) {}
  // The -1 below differs from this default 0, so an awake that never ran can be told from one that
  // ran before the builder set a value.
  int builderValue = 0;
  int valueSeenByAwake = -1;

  // Copies builderValue at the moment awake runs; a later assignment leaves the copy unchanged,
  // which is how a test sees whether awake waited.
  void awake() override {
    valueSeenByAwake = builderValue;
    note("awake");
  }
  void onEnable() override { note("onEnable"); }
  void onDisable() override { note("onDisable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }
  void onDestroy() override { note("onDestroy"); }

 private:
  // The vector belongs to the test and is only borrowed here. Recorders given the same one write
  // into a single sequence, so the order of hooks across objects can be compared, not just within
  // one.
  void note(const char* hook) { trace_->push_back(tag_ + "." + hook); }
  Trace* trace_;
  std::string tag_;
};

class LifecycleTest : public gbtest::RuntimeTest {
 protected:
  // Adds a Recorder tagged `tag` on a new root object named `tag`.
  Recorder* spawn(const std::string& tag, SceneObject* parent = nullptr) {
    // The object's name equals the tag, so Scenes::find can look it up by the same string that
    // prefixes its trace entries.
    return SceneObject::create(tag, parent)->addComponent<Recorder>(&trace, tag);
  }
  // Returns what was noted and leaves the trace empty, so each expectation covers only the hooks
  // since the previous take().
  Trace take() { return std::exchange(trace, {}); }
  Trace trace;
};

TEST_F(LifecycleTest, HooksRunAwakeEnableStartUpdateThenLateUpdate) {
  loadScene("S", [this] {
    spawn("A");
    spawn("B");
  });
  // No step() has run yet: waking belongs to the load. Awake and onEnable are paired per object,
  // whereas the frame phases below go through both objects before the next phase begins.
  EXPECT_THAT(take(), ElementsAre("A.awake", "A.onEnable", "B.awake", "B.onEnable"));
  step();
  EXPECT_THAT(take(),
              ElementsAre("A.start", "B.start", "A.update", "B.update", "A.lateUpdate", "B.lateUpdate"));
  step();
  EXPECT_THAT(take(), ElementsAre("A.update", "B.update", "A.lateUpdate", "B.lateUpdate"));
}

// Fields set by a builder after addComponent are in place when awake runs; objects made by a
// prefab inside a scene builder wait for the outermost builder.
TEST_F(LifecycleTest, AwakeWaitsForTheBuilderToReturn) {
  rt().resources().registerPrefab(
      "Pickup", [this](SceneObject& root) { root.addComponent<Recorder>(&trace, "P")->builderValue = 5; });
  Recorder* sceneMade = nullptr;
  Recorder* prefabMade = nullptr;
  loadScene("S", [&] {
    sceneMade = spawn("A");
    sceneMade->builderValue = 7;
    EXPECT_THAT(trace, IsEmpty()) << "awake ran inside the scene builder";
    prefabMade = eng::instantiate(eng::Resources::loadPrefab("Pickup"))->getComponent<Recorder>();
    // Replaces the 5 set by the prefab's own builder. Had awake run when that inner builder
    // returned, it would have recorded 5 instead of the 9 expected below.
    prefabMade->builderValue = 9;
    EXPECT_THAT(trace, IsEmpty()) << "awake of a prefab ran inside the scene builder";
  });
  EXPECT_EQ(sceneMade->valueSeenByAwake, 7);
  EXPECT_EQ(prefabMade->valueSeenByAwake, 9);
  EXPECT_THAT(take(), ElementsAre("A.awake", "A.onEnable", "P.awake", "P.onEnable"));

  // Instantiated from game code, a prefab is woken once its own builder returns.
  Recorder* later = eng::instantiate(eng::Resources::loadPrefab("Pickup"))->getComponent<Recorder>();
  EXPECT_EQ(later->valueSeenByAwake, 5);
}

TEST_F(LifecycleTest, AddComponentOnAnActiveObjectWakesAtOnceAndStartsNextFrame) {
  step();
  // No builder is running here, so there is nothing to wait for: awake and onEnable are already in
  // the trace when spawn() returns.
  spawn("A");
  EXPECT_THAT(take(), ElementsAre("A.awake", "A.onEnable"));
  step();
  EXPECT_THAT(take(), ElementsAre("A.start", "A.update", "A.lateUpdate"));
}

// Adds "B" from A's update (or lateUpdate) in the first frame.
class Spawner : public eng::Component {
 public:
  Spawner(Trace* trace, bool fromLate) : trace_(trace), fromLate_(fromLate) {}
  void update() override {
    if (!fromLate_) spawnOnce();
  }
  void lateUpdate() override {
    if (fromLate_) spawnOnce();
  }

 private:
  // The phase hooks call this every frame, so the flag keeps it to one B. B is a root object, not
  // a child of the spawner, and has to be destroyed separately.
  void spawnOnce() {
    if (done_) return;
    done_ = true;
    SceneObject::create("B")->addComponent<Recorder>(trace_, "B");
  }
  Trace* trace_;
  bool fromLate_;
  bool done_ = false;
};

TEST_F(LifecycleTest, ComponentAddedMidFrameStartsBeforeItsFirstUpdateInTheNextFrame) {
  for (bool fromLate : {false, true}) {
    SCOPED_TRACE(fromLate ? "added in lateUpdate" : "added in update");
    SceneObject* spawner = SceneObject::create("Spawner");
    spawner->addComponent<Spawner>(&trace, fromLate);
    step();  // the spawner starts and adds B
    // The same result for both passes: even when B is added during update, the lateUpdate phase
    // that follows in that frame passes it over, because it hasn't started.
    EXPECT_THAT(take(), ElementsAre("B.awake", "B.onEnable"));
    step();
    EXPECT_THAT(take(), ElementsAre("B.start", "B.update", "B.lateUpdate"));
    step();
    EXPECT_THAT(take(), ElementsAre("B.update", "B.lateUpdate"));
    eng::destroy(spawner);
    // Without this the second pass would run with two objects named "B". Destruction is deferred,
    // so the step below carries it out and take() drops the notes it leaves.
    eng::destroy(eng::Scenes::find("B"));
    step();
    take();
  }
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectFirstBecomesActive) {
  SceneObject* built = nullptr;
  loadScene("S", [&] {
    built = SceneObject::create("B");
    built->addComponent<Recorder>(&trace, "B");
    built->setActive(false);  // by the builder, after the component was added
  });
  // Two more ways to be inactive: C has an active parent, Mid, but an inactive grandparent, while
  // O's own flag is cleared before its component is added.
  SceneObject* parent = SceneObject::create("P");
  parent->setActive(false);
  spawn("C", SceneObject::create("Mid", parent));
  SceneObject* own = SceneObject::create("O");
  own->setActive(false);
  own->addComponent<Recorder>(&trace, "O");
  step(3);
  EXPECT_THAT(take(), IsEmpty());

  // Activated as C, O, B although the components were added as B, C, O. The two orders differ on
  // purpose of the check below, which can then tell wake order from add order.
  parent->setActive(true);
  own->setActive(true);
  built->setActive(true);
  EXPECT_THAT(take(), ElementsAre("C.awake", "C.onEnable", "O.awake", "O.onEnable", "B.awake", "B.onEnable"));
  step();
  // Starts run in wake order; per-frame hooks in the order the components were added.
  EXPECT_THAT(take(), ElementsAre("C.start", "O.start", "B.start", "B.update", "C.update", "O.update",
                                  "B.lateUpdate", "C.lateUpdate", "O.lateUpdate"));
}

// A scene builder that hides or shows objects that already live (survivors of the last load).
TEST_F(LifecycleTest, ABuilderTogglingExistingObjectsNotifiesThem) {
  eng::Ref<SceneObject> overlay = SceneObject::create("Overlay");
  overlay->addComponent<Recorder>(&trace, "Overlay");
  eng::Ref<SceneObject> hint = SceneObject::create("Hint");
  hint->setActive(false);
  hint->addComponent<Recorder>(&trace, "Hint");
  eng::dontDestroyOnLoad(overlay.get());
  eng::dontDestroyOnLoad(hint.get());
  // Overlay gets its start in this frame, so enabling it again later gives onEnable alone. Hint is
  // inactive and has not been woken, so it still has awake and start ahead of it.
  step();
  take();

  loadScene("Menu", [=] {
    overlay->setActive(false);
    hint->setActive(true);
  });
  EXPECT_THAT(take(), ElementsAre("Overlay.onDisable", "Hint.awake", "Hint.onEnable"));
  // Overlay is inactive by now, so this also shows that find returns inactive objects, and that
  // the load kept the same object instead of making another.
  ASSERT_TRUE(overlay == eng::Scenes::find("Overlay"));
  step();
  EXPECT_THAT(take(), ElementsAre("Hint.start", "Hint.update", "Hint.lateUpdate"));
  overlay->setActive(true);
  EXPECT_THAT(take(), ElementsAre("Overlay.onEnable"));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThemWithoutStart) {
  SceneObject* parent = SceneObject::create("P");
  spawn("C", parent);
  SceneObject* hidden = SceneObject::create("H", parent);
  hidden->addComponent<Recorder>(&trace, "H");
  // H was woken by addComponent and is disabled here before its first frame. Those notes are
  // dropped by the take() below, and toggling the parent must add none for H.
  hidden->setActive(false);  // its own flag keeps it inactive throughout
  step();
  take();

  parent->setActive(false);
  EXPECT_THAT(take(), ElementsAre("C.onDisable"));
  step(2);
  EXPECT_THAT(take(), IsEmpty());

  parent->setActive(true);
  EXPECT_THAT(take(), ElementsAre("C.onEnable"));
  step();
  EXPECT_THAT(take(), ElementsAre("C.update", "C.lateUpdate"));
  EXPECT_FALSE(hidden->activeInHierarchy());
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsHooksUntilReEnabled) {
  Recorder* a = spawn("A");
  step();
  take();
  a->setEnabled(false);
  step();
  // The frame after the disable adds nothing: onDisable comes from setEnabled itself, and no
  // update follows.
  EXPECT_THAT(take(), ElementsAre("A.onDisable"));
  a->setEnabled(true);
  step();
  EXPECT_THAT(take(), ElementsAre("A.onEnable", "A.update", "A.lateUpdate"));

  // Disabled before its first frame: awake runs, start waits for the enable.
  Recorder* b = spawn("B");
  // Awake and onEnable already ran inside spawn(), so this disable is answered with onDisable, but
  // B has not started and still owes its start.
  b->setEnabled(false);
  step(2);
  EXPECT_THAT(take(), ElementsAre("B.awake", "B.onEnable", "B.onDisable", "A.update", "A.lateUpdate",
                                  "A.update", "A.lateUpdate"));
  b->setEnabled(true);
  step();
  // B.start comes before A.update because the start phase precedes the whole update phase; within
  // update, A still goes first as the one added earlier.
  EXPECT_THAT(take(),
              ElementsAre("B.onEnable", "B.start", "A.update", "B.update", "A.lateUpdate", "B.lateUpdate"));
}

TEST_F(LifecycleTest, OnDestroyRunsOnlyForComponentsThatWereAwake) {
  SceneObject* never = nullptr;
  loadScene("S", [&] {
    SceneObject* a = SceneObject::create("A");
    a->addComponent<Recorder>(&trace, "A");
    SceneObject::create("Child", a)->addComponent<Recorder>(&trace, "Child");
    // Awake but never enabled: no onEnable, so no onDisable either.
    SceneObject::create("D")->addComponent<Recorder>(&trace, "D")->setEnabled(false);
    never = SceneObject::create("N");
    never->addComponent<Recorder>(&trace, "N");
    // Cleared before the builder returns, so N is not woken by the load. That is why the final
    // trace has no N entry, not even onDestroy.
    never->setActive(false);
  });
  step();
  take();
  eng::destroy(eng::Scenes::find("A"));
  eng::destroy(eng::Scenes::find("D"));
  eng::destroy(never);
  EXPECT_THAT(take(), IsEmpty()) << "destruction is deferred to the end of the frame";
  step();
  // Each object finishes its onDisable and onDestroy before the next begins, parent before child.
  // D was disabled already, so it gets onDestroy alone.
  EXPECT_THAT(take(),
              ElementsAre("A.onDisable", "A.onDestroy", "Child.onDisable", "Child.onDestroy", "D.onDestroy"));
}

// Counts fixed steps once started and checks the delta time a fixed step sees.
class FixedCounter : public eng::Component {
 public:
  int steps = 0;
  bool sawFixedDelta = true;
  void fixedUpdate() override {
    ++steps;
    // Latches: one fixed step with a wrong delta keeps the flag false, however many correct ones
    // follow.
    sawFixedDelta = sawFixedDelta && eng::Time::deltaTime() == eng::Time::fixedDeltaTime();
  }
};

TEST_F(LifecycleTest, FixedStepsAdvanceInScaledTime) {
  struct Case {
    float timeScale;
    int stepsPerSecond;  // of unscaled time, fixed step 0.02 s
  };
  // The 60 frames stepped below stand for one unscaled second. At scale 0.5 that is 0.5 s of
  // scaled time, and 0.5 / 0.02 gives 25 fixed steps; at scale 0 no time passes and none run.
  for (Case c : {Case{1, 50}, Case{0.5f, 25}, Case{2, 100}, Case{0, 0}}) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
    auto* counter = SceneObject::create("F")->addComponent<FixedCounter>();
    eng::Time::setTimeScale(c.timeScale);
    step();  // starts the counter
    // The starting frame may already have run fixed steps, so the count begins after it.
    counter->steps = 0;
    step(60);
    // Frame ends need not line up with multiples of the fixed step, so a window of 60 frames may
    // hold one step more or less.
    EXPECT_NEAR(counter->steps, c.stepsPerSecond, 1);
    EXPECT_TRUE(counter->sawFixedDelta);
    // Read outside a fixed step, deltaTime is the scaled frame time, such as 2 * kDt at scale 2,
    // and not the fixed delta.
    EXPECT_FLOAT_EQ(eng::Time::deltaTime(), static_cast<float>(kDt) * c.timeScale);
    eng::destroy(&counter->gameObject());
    step();
  }
}

class OnlyUpdate : public eng::Component {
 public:
  void update() override {}
};
// Has update only through its base, so its mask must include inherited overrides as well as its
// own onDestroy.
class InheritsUpdate : public OnlyUpdate {
 public:
  void onDestroy() override {}
};
class FocusAndGui : public eng::Component {
 public:
  void onApplicationFocus(bool) override {}
  void onGui() override {}
};

// Checked at compile time, so a wrong mask stops the build. The base class declares the hooks
// itself, yet they count only once a derived class overrides them.
static_assert(eng::hooksOf<eng::Component>() == 0);
static_assert(eng::hooksOf<OnlyUpdate>() == eng::kHookUpdate);
static_assert(eng::hooksOf<InheritsUpdate>() == (eng::kHookUpdate | eng::kHookDestroy));
static_assert(eng::hooksOf<FocusAndGui>() == (eng::kHookFocus | eng::kHookGui));
static_assert(eng::hooksOf<Recorder>() ==
              (eng::kHookAwake | eng::kHookOnEnable | eng::kHookOnDisable | eng::kHookStart |
               eng::kHookUpdate | eng::kHookLateUpdate | eng::kHookDestroy));

TEST_F(LifecycleTest, OnlyOverriddenHooksAreScheduled) {
  SceneObject* o = SceneObject::create("O");
  EXPECT_EQ(o->addComponent<InheritsUpdate>()->hooks(), eng::kHookUpdate | eng::kHookDestroy);
  o->addComponent<FocusAndGui>();
  auto& world = rt().world();
  // The object carries two components, but only InheritsUpdate has an update, so the list holds
  // one entry and not two.
  EXPECT_EQ(world.liveComponentCount(eng::kHookUpdate), 1u);
  EXPECT_EQ(world.liveComponentCount(eng::kHookLateUpdate), 0u);
  EXPECT_EQ(world.liveComponentCount(eng::kHookFixedUpdate), 0u);
  EXPECT_EQ(world.liveComponentCount(eng::kHookGui), 1u);
  EXPECT_EQ(world.liveComponentCount(eng::kHookFocus), 1u);
  eng::destroy(o);
  step();
  EXPECT_EQ(world.liveComponentCount(eng::kHookUpdate), 0u);
  EXPECT_EQ(world.liveComponentCount(eng::kHookGui), 0u);
}

// Notes its name in update(); the one named "A" does `action` once.
class Updater : public eng::Component {
 public:
  Updater(Trace* trace, std::function<void()>* action) : trace_(trace), action_(action) {}
  void update() override {
    trace_->push_back(name());
    // The exchange empties the shared slot before the call, so the action runs once, and what is
    // being called is a temporary that stays alive until the call returns.
    if (name() == "A" && *action_) std::exchange(*action_, nullptr)();
  }

 private:
  Trace* trace_;
  std::function<void()>* action_;
};

TEST_F(LifecycleTest, ChangesMadeDuringAPhaseApplyToTheRestOfItAsTheyAlwaysDid) {
  // P, A, B, C added in this order; A acts in its update while the phase walks on.
  struct Scene {
    eng::Component *p, *a, *b, *c;
  };
  // frame1 is the update order in the frame where A acts, frame2 the one after. When A enables the
  // earlier P, the walk has already passed it: frame1 is A, B, C, and P is back at the front in
  // frame2.
  const struct {
    const char* name;
    std::function<void(Scene&)> setup;  // before the first frame
    std::function<void(Scene&)> act;    // from A's update
    Trace frame1, frame2;
  } cases[] = {
      {"a later one disabled",
       {},
       [](Scene& s) { s.b->setEnabled(false); },
       {"P", "A", "C"},
       {"P", "A", "C"}},
      {"a later one enabled",
       [](Scene& s) { s.c->setEnabled(false); },
       [](Scene& s) { s.c->setEnabled(true); },
       {"P", "A", "B", "C"},
       {"P", "A", "B", "C"}},
      {"an earlier one enabled",
       [](Scene& s) { s.p->setEnabled(false); },
       [](Scene& s) { s.p->setEnabled(true); },
       {"A", "B", "C"},
       {"P", "A", "B", "C"}},
      {"off and on again",
       {},
       [](Scene& s) {
         // B's turn has not come yet when A does this, so it still runs in the same frame, in its
         // old place and only once.
         s.b->setEnabled(false);
         s.b->setEnabled(true);
       },
       {"P", "A", "B", "C"},
       {"P", "A", "B", "C"}},
      {"itself off and on",
       {},
       [](Scene& s) {
         s.a->setEnabled(false);
         s.a->setEnabled(true);
       },
       {"P", "A", "B", "C"},
       {"P", "A", "B", "C"}},
      {"objects switched",
       [](Scene& s) { s.c->gameObject().setActive(false); },
       [](Scene& s) {
         s.b->gameObject().setActive(false);
         s.c->gameObject().setActive(true);
       },
       {"P", "A", "C"},
       {"P", "A", "C"}},
      {"a later one destroyed", {}, [](Scene& s) { eng::destroy(s.b); }, {"P", "A", "C"}, {"P", "A", "C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The updaters keep a pointer to this local, so the case's root is destroyed and a frame
    // stepped before the iteration ends. While it is empty, A only notes its name.
    std::function<void()> action;
    SceneObject* root = SceneObject::create("Case");
    auto add = [&](const char* name) {
      return SceneObject::create(name, root)->addComponent<Updater>(&trace, &action);
    };
    // Braced initializers are evaluated left to right, so the components are added as P, A, B, C,
    // the order the expected traces rely on.
    Scene s{add("P"), add("A"), add("B"), add("C")};
    step();  // all started
    if (c.setup) c.setup(s);
    // Gives the setup one full frame to settle before the action is armed; take() drops the names
    // noted so far.
    step();
    take();
    action = [&] { c.act(s); };
    step();
    EXPECT_EQ(take(), c.frame1);
    step();
    EXPECT_EQ(take(), c.frame2);
    eng::destroy(root);
    step();
    take();
  }
}

TEST_F(LifecycleTest, DisabledOrInactiveComponentsLeaveTheUpdateListsUntilTheyCanRunAgain) {
  std::function<void()> none;
  SceneObject* parent = SceneObject::create("Parent");
  auto* u = SceneObject::create("U", parent)->addComponent<Updater>(&trace, &none);
  auto& world = rt().world();
  // Read between calls without a step, so the checks below show that the list changes at once, not
  // at the next frame.
  auto listed = [&] { return world.liveComponentCount(eng::kHookUpdate); };
  EXPECT_EQ(listed(), 1u);
  u->setEnabled(false);
  EXPECT_EQ(listed(), 0u);
  parent->setActive(false);
  u->setEnabled(true);
  EXPECT_EQ(listed(), 0u) << "enabled, but its parent is inactive";
  parent->setActive(true);
  EXPECT_EQ(listed(), 1u);
  step();
  EXPECT_THAT(take(), ElementsAre("U"));
  // Destroying the component takes it off the list right away, although destruction itself waits
  // for the end of the frame.
  eng::destroy(u);
  EXPECT_EQ(listed(), 0u);
}

// Throws from the hook named at construction; counts the hooks that ran.
class Thrower : public eng::Component {
 public:
  explicit Thrower(std::string hook) : hook_(std::move(hook)) {}
  int updates = 0, lateUpdates = 0;
  void awake() override { maybeThrow("awake"); }
  void start() override { maybeThrow("start"); }
  void update() override {
    // Counted before the possible throw, so an update that throws still counts as having run.
    ++updates;
    maybeThrow("update");
  }
  void lateUpdate() override {
    ++lateUpdates;
    maybeThrow("lateUpdate");
  }

 private:
  void maybeThrow(const char* hook) {
    if (hook_ == hook) throw std::runtime_error("boom in " + hook_);
  }
  std::string hook_;
};

TEST_F(LifecycleTest, AnExceptionEscapingAHookIsLoggedAndTheFrameGoesOn) {
  for (const char* hook : {"awake", "start", "update", "lateUpdate"}) {
    SCOPED_TRACE(hook);
    // A message left by an earlier pass must not satisfy the check below.
    log.clear();
    SceneObject* o = SceneObject::create("Bad");
    auto* bad = o->addComponent<Thrower>(hook);
    // An empty hook name matches none of the names passed to maybeThrow, so this one never throws.
    // It is added after Bad, so in each phase its turn comes after the exception.
    auto* next = SceneObject::create("Good")->addComponent<Thrower>("");
    step(2);
    EXPECT_TRUE(log.contains(std::string("Exception in ") + hook + " of 'Bad': boom in " + hook))
        << ::testing::PrintToString(log.lines());
    // Two frames, two updates, whichever hook threw: a failed awake or start does not keep the
    // component from running, and a throw in the first update does not disable it for the second.
    EXPECT_EQ(bad->updates, 2);
    EXPECT_EQ(bad->lateUpdates, 2);
    EXPECT_EQ(next->updates, 2);
    EXPECT_EQ(next->lateUpdates, 2);
    eng::destroy(o);
    eng::destroy(&next->gameObject());
    step();
  }
}

}  // namespace
