// Scenes and lookup: loading at the end of the frame, objects that survive loads, the active
// scene's name, unknown scenes, findObjectOfType, tags and paths.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Ref;
using eng::SceneObject;
using eng::Scenes;
using ::testing::ElementsAre;
using Trace = std::vector<std::string>;

// One list for the whole file, so hooks of objects in different scenes keep their relative order
// across a load.
Trace g_trace;  // hooks of the components below, "<object>.<hook>"

class Noted : public eng::Component {
 public:
  void awake() override { note("awake"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void onDestroy() override { note("onDestroy"); }

 protected:
  // Reads the object's name at the time of the call, so the object must still be intact while
  // onDestroy runs.
  void note(const char* hook) { g_trace.push_back(gameObject().name() + "." + hook); }
};

// Asks for scene "B" in its first update; lateUpdate sees the scene still in place.
class Loader : public Noted {
 public:
  std::string target = "B";
  // Replaces Noted::update without calling note, which is why no "Loader.update" shows up in the
  // traces. The flag limits the request to one however many frames the object lives.
  void update() override {
    if (!asked_) Scenes::load(target);
    asked_ = true;
  }
  // Runs after update in the same frame, so it tells whether the load asked for there has already
  // taken effect.
  void lateUpdate() override { g_trace.push_back("late sees " + Scenes::activeName()); }

 private:
  bool asked_ = false;
};

class SceneTest : public gbtest::RuntimeTest {
 protected:
  // A scene is registered as a function that builds it, run at each load; loading "B" twice
  // therefore gives two different BObj objects. Marking Keeper as a survivor covers its child as
  // well.
  void install(eng::Runtime& runtime) override {
    runtime.world().registerScene("A", [] {
      SceneObject::create("Loader")->addComponent<Loader>();
      SceneObject* keeper = SceneObject::create("Keeper");
      keeper->addComponent<Noted>();
      SceneObject::create("KeeperChild", keeper)->addComponent<Noted>();
      eng::dontDestroyOnLoad(keeper);
    });
    runtime.world().registerScene("B", [] { SceneObject::create("BObj")->addComponent<Noted>(); });
  }
  void SetUp() override {
    RuntimeTest::SetUp();
    g_trace.clear();
  }
  // Hands over the trace and leaves it empty, so each expectation sees only the hooks since the
  // previous take().
  Trace take() { return std::exchange(g_trace, {}); }
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndSurvivorsLiveOn) {
  rt().world().loadNow("A");
  EXPECT_EQ(Scenes::activeName(), "A");
  Ref<SceneObject> loader = Scenes::find("Loader");
  SceneObject* keeper = Scenes::find("Keeper");
  ASSERT_NE(keeper, nullptr);
  // Drops the awake entries written during loadNow, so the next list begins with the first frame.
  take();

  step();
  // All starts come before the first update. The load requested in Loader's update waits until
  // lateUpdate has run, then the old scene is destroyed before the new one is built. BObj gets
  // only its awake in this frame, and neither Keeper nor its child gets an onDestroy.
  EXPECT_THAT(take(), ElementsAre("Loader.start", "Keeper.start", "KeeperChild.start", "Keeper.update",
                                  "KeeperChild.update", "late sees A", "Loader.onDestroy", "BObj.awake"));
  EXPECT_EQ(Scenes::activeName(), "B");
  // A Ref compares equal to null once its object is destroyed. The raw keeper pointer may still be
  // used only because that object survives the load.
  EXPECT_TRUE(loader == nullptr);
  ASSERT_EQ(Scenes::find("Keeper"), keeper);
  EXPECT_EQ(Scenes::find("Keeper/KeeperChild"), keeper->findChild("KeeperChild"));
  // Surviving means moving to the persistent scene, which find() searches along with the active
  // one.
  EXPECT_EQ(keeper->scene(), &rt().world().persistentScene());

  step();
  EXPECT_THAT(take(), ElementsAre("BObj.start", "Keeper.update", "KeeperChild.update", "BObj.update"));

  // Loading the same scene again builds it afresh; the survivors still get no onDestroy.
  Ref<SceneObject> firstB = Scenes::find("BObj");
  Scenes::load("B");
  step();
  take();
  // The old object is checked through its Ref and not by comparing addresses, since the new BObj
  // could be allocated where the old one was.
  EXPECT_TRUE(firstB == nullptr);
  ASSERT_NE(Scenes::find("BObj"), nullptr);
  step();
  EXPECT_THAT(take(), ElementsAre("BObj.start", "Keeper.update", "KeeperChild.update", "BObj.update"));
}

// Leaves an effect behind when it goes, as a destroyed pickup would.
class LeavesDebris : public Noted {
 public:
  // Creates an object while its own scene is being torn down. The debris joins that scene, and its
  // awake runs at once, inside this hook.
  void onDestroy() override {
    note("onDestroy");
    SceneObject::create("Debris")->addComponent<Noted>();
  }
};

TEST_F(SceneTest, ObjectsMadeWhileASceneUnloadsGoWithIt) {
  loadScene("Level", [] { SceneObject::create("Pickup")->addComponent<LeavesDebris>(); });
  step();
  take();
  Scenes::load("B");
  step();
  // Pickup still updates because the load waits for the end of the frame. Debris wakes during
  // Pickup's onDestroy and is destroyed in the same unload, before BObj is built, so nothing leaks
  // into the new scene.
  EXPECT_THAT(take(), ElementsAre("Pickup.update", "Pickup.onDestroy", "Debris.awake", "Debris.onDestroy",
                                  "BObj.awake"));
  EXPECT_EQ(Scenes::find("Debris"), nullptr);
  step(2);
  EXPECT_THAT(take(), ElementsAre("BObj.start", "BObj.update", "BObj.update"));
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndNothingChanges) {
  rt().world().loadNow("B");
  Ref<SceneObject> b = Scenes::find("BObj");
  Scenes::load("Nowhere");
  // The message is logged by the load call itself, before any frame runs; the step that follows
  // shows that no load was left pending.
  EXPECT_TRUE(log.contains("Scene 'Nowhere' couldn't be loaded"));
  step();
  EXPECT_EQ(Scenes::activeName(), "B");
  EXPECT_TRUE(b);
}

class Marker : public eng::Component {};

using LookupTest = gbtest::RuntimeTest;

TEST_F(LookupTest, FindObjectOfTypeFindsOnlyLiveActiveOnes) {
  Marker *inactive = nullptr, *first = nullptr, *second = nullptr, *survivor = nullptr;
  loadScene("S", [&] {
    SceneObject* off = SceneObject::create("Off");
    inactive = off->addComponent<Marker>();
    off->setActive(false);
    first = SceneObject::create("First")->addComponent<Marker>();
    second = SceneObject::create("Second")->addComponent<Marker>();
    SceneObject* keep = SceneObject::create("Keep");
    survivor = keep->addComponent<Marker>();
    eng::dontDestroyOnLoad(keep);
  });
  // Off comes first in the scene but is inactive, so the answer is the next one in order.
  EXPECT_EQ(Scenes::findObjectOfType<Marker>(), first);
  EXPECT_THAT(Scenes::findObjectsOfType<Marker>(), ElementsAre(first, second, survivor));

  // The object itself goes at the end of the frame, but lookups must leave it out from this call
  // on.
  eng::destroy(&first->gameObject());
  EXPECT_EQ(Scenes::findObjectOfType<Marker>(), second) << "an object being destroyed is not live";
  // Only the component is destroyed here; its object stays alive and active, so the lookup has to
  // check both.
  eng::destroy(second);
  EXPECT_EQ(Scenes::findObjectOfType<Marker>(), survivor) << "a component being destroyed is not live";
  EXPECT_THAT(Scenes::findObjectsOfType<Marker>(), ElementsAre(survivor));
  step();
  EXPECT_EQ(Scenes::findObjectOfType<Marker>(), survivor);

  // Once active again, this marker is back ahead of the survivor in the search order.
  inactive->gameObject().setActive(true);
  EXPECT_EQ(Scenes::findObjectOfType<Marker>(), inactive);
}

TEST_F(LookupTest, FindWithTagSkipsInactiveAndDestroyedObjects) {
  SceneObject* hidden = SceneObject::create("Hidden");
  hidden->tag = "Player";
  hidden->setActive(false);
  SceneObject* doomed = SceneObject::create("Doomed");
  doomed->tag = "Player";
  // Hidden and Doomed are both made before Hero, so a lookup that counted either of them would
  // return it first.
  eng::destroy(doomed);
  SceneObject* player = SceneObject::create("Hero");
  player->tag = "Player";
  EXPECT_EQ(Scenes::findWithTag("Player"), player);
  EXPECT_TRUE(player->compareTag("Player"));
  EXPECT_FALSE(player->compareTag("player"));
  EXPECT_EQ(Scenes::findWithTag("Enemy"), nullptr);
  EXPECT_EQ(SceneObject::create("Plain")->tag, "Untagged");
}

// A plain path is matched from the roots down, so "Mid" alone finds nothing. A leading "//"
// searches for the name at any depth, preferring an active object.
TEST_F(LookupTest, FindByPath) {
  loadScene("S", [] {
    SceneObject* root = SceneObject::create("Root");
    // Three Twins tell the search orders apart: this one is met first but is inactive, the one
    // under Mid is the first active one going depth first, and the active root Twin comes later.
    SceneObject::create("Twin", root)->setActive(false);
    SceneObject::create("Ghost", root)->setActive(false);
    SceneObject* mid = SceneObject::create("Mid", root);
    SceneObject::create("Leaf", mid);
    SceneObject::create("Twin", mid);
    // "Root/Other" is found only if the search goes on to the second Root after the first turns
    // out to have no such child.
    SceneObject::create("Other", SceneObject::create("Root"));  // a second root of that name
    SceneObject::create("Twin");
    SceneObject::create("Ghost")->setActive(false);
    SceneObject* keep = SceneObject::create("Keep");
    SceneObject::create("Inner", keep);
    eng::dontDestroyOnLoad(keep);
  });
  struct Case {
    const char* query;
    const char* foundPath;  // nullptr: nothing
  };
  for (Case c :
       {Case{"Root", "Root"}, Case{"Root/Mid/Leaf", "Root/Mid/Leaf"}, Case{"Root/Other", "Root/Other"},
        Case{"Root/Twin", "Root/Twin"}, Case{"Keep/Inner", "Keep/Inner"}, Case{"//Leaf", "Root/Mid/Leaf"},
        Case{"//Twin", "Root/Mid/Twin"},  // the first active one
        Case{"//Ghost", "Root/Ghost"},    // none active: the first one
        Case{"//Inner", "Keep/Inner"}, Case{"Mid", nullptr}, Case{"Root/Nope", nullptr},
        Case{"//Nope", nullptr}, Case{"Nope", nullptr}}) {
    SCOPED_TRACE(c.query);
    SceneObject* found = Scenes::find(c.query);
    if (!c.foundPath) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path(), c.foundPath);
  }
  // The same name gives different objects: the "//" search passes over the inactive Twin, while
  // the exact path returns it although it is inactive.
  EXPECT_TRUE(Scenes::find("//Twin")->activeInHierarchy());
  EXPECT_FALSE(Scenes::find("Root/Twin")->activeInHierarchy());
}

// Component lookups by type answer as dynamic_cast does: base classes, final classes, classes
// that are not components, and the first match in the object's order, however often asked.
class Shape : public eng::Component {};
class Box : public Shape {};
class Ball final : public Shape {};
class Hittable {
 public:
  virtual ~Hittable() = default;
  int hits = 0;
};
class Crate : public eng::Component, public Hittable {};  // Hittable sits past the Component base

TEST_F(LookupTest, ComponentLookupsByTypeAnswerAsDynamicCast) {
  SceneObject* a = SceneObject::create("A");
  Box* box = a->addComponent<Box>();
  Shape* shape = a->addComponent<Shape>();
  Crate* crate = a->addComponent<Crate>();
  SceneObject* b = SceneObject::create("B");
  Ball* ball = b->addComponent<Ball>();
  Crate* crate2 = b->addComponent<Crate>();
  for (int round = 0; round < 2; ++round) {  // the second round answers from what the first learnt
    SCOPED_TRACE(round);
    EXPECT_EQ(a->getComponent<Shape>(), box) << "the first in order, a derived one";
    EXPECT_THAT(a->getComponents<Shape>(), ElementsAre(box, shape));
    EXPECT_EQ(a->getComponent<Box>(), box);
    // Box and Ball share the base Shape, but a sibling class is no match.
    EXPECT_EQ(a->getComponent<Ball>(), nullptr);
    EXPECT_EQ(a->getComponent<eng::Component>(), box);
    // The cast gives the address of the Hittable part, which differs from that of the Crate. The
    // lookup must adjust the pointer in the same way, or the comparison fails.
    EXPECT_EQ(a->getComponent<Hittable>(), static_cast<Hittable*>(crate));
    EXPECT_EQ(a->getComponent<const Crate>(), crate);
    EXPECT_EQ(b->getComponent<Shape>(), ball);
    EXPECT_EQ(b->getComponent<Box>(), nullptr);
    EXPECT_EQ(b->getComponent<Hittable>(), static_cast<Hittable*>(crate2));
    // Objects come in scene order, and the components of each in the order they were added.
    EXPECT_THAT(Scenes::findObjectsOfType<Shape>(), ElementsAre(box, shape, ball));
  }
  // The id belongs to the exact class: a Box differs from its base Shape, while two Crates on
  // different objects share one.
  EXPECT_NE(box->typeId(), shape->typeId());
  EXPECT_EQ(crate->typeId(), crate2->typeId());
}

}  // namespace
