/*
 * Checks the lookup and lifetime of components meant to exist once. Instance() returns the
 * registered object, else an active one found in the scene, else a new one named after its type;
 * the base awake() registers an object or rejects it as a duplicate. Solo uses that awake(), while
 * Quiet leaves it out so that the scene search can be tested by itself. The last test covers the
 * type names used for created objects.
 */
#include "game/util/GenericSingletonClass.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/util/MainThreadDispatcher.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

// Counts its awakes so that tests can show an instance wakes exactly once. The base call comes
// first because registration happens there.
struct Solo : GenericSingletonClass<Solo> {
  int awakes = 0;
  void awake() override {
    GenericSingletonClass::awake();
    ++awakes;
  }
};

// Registers nothing at creation, so only the lookup can find it.
struct Quiet : GenericSingletonClass<Quiet> {
  void awake() override {}
};

// Gives the type name test a template whose argument has a namespace of its own.
template <class T>
struct Box {};

class SingletonTest : public gbtest::RuntimeTest {
 protected:
  template <class T>
  size_t live() {
    return eng::Scenes::findObjectsOfType<T>().size();
  }
};

TEST_F(SingletonTest, LookupWithoutATCreatesOneObjectNamedAfterTAndReturnsItLater) {
  loadScene("Empty", [] {});
  Solo* solo = Solo::Instance();
  ASSERT_NE(solo, nullptr);
  EXPECT_EQ(solo->name(), "Solo");
  EXPECT_EQ(solo->awakes, 1);
  EXPECT_TRUE(solo->gameObject().scene()->persistent());
  step();
  EXPECT_EQ(Solo::Instance(), solo);
  EXPECT_EQ(live<Solo>(), 1u);

  loadScene("Next", [] {});
  step();
  EXPECT_EQ(Solo::Instance(), solo) << "survives scene loads";
  EXPECT_EQ(live<Solo>(), 1u);

  Quiet* quiet = Quiet::Instance();
  EXPECT_EQ(quiet->name(), "Quiet") << "one instance per type";
  EXPECT_EQ(Solo::Instance(), solo);
}

TEST_F(SingletonTest, LookupFindsAnActiveTInTheSceneAndSkipsAnInactiveOne) {
  Quiet* placed = nullptr;
  loadScene("Placed", [&] {
    eng::SceneObject* off = eng::SceneObject::create("Off");
    // The inactive object is created first, so a search that ignored the active state could return
    // it instead of the one on "On".
    off->addComponent<Quiet>();
    off->setActive(false);
    placed = eng::SceneObject::create("On")->addComponent<Quiet>();
  });
  EXPECT_EQ(Quiet::Instance(), placed);
  EXPECT_EQ(eng::Scenes::find("//Quiet"), nullptr) << "no object was created";
}

TEST_F(SingletonTest, ATPlacedWhileAnotherIsRegisteredDestroysItsOwnObject) {
  eng::SceneObject* placed = nullptr;
  // Each load overwrites placed, so after the second load it points to the new object while first
  // still holds the original component.
  auto menu = [&] {
    placed = eng::SceneObject::create("Manager");
    placed->addComponent<Solo>();
  };
  loadScene("Menu", menu);
  Solo* first = Solo::Instance();
  EXPECT_EQ(&first->gameObject(), placed);
  step();

  loadScene("Menu", menu);  // the scene holding a T is loaded again
  eng::SceneObject* duplicate = placed;
  ASSERT_NE(duplicate, &first->gameObject());
  // The duplicate is marked for destruction during the load but exists until the next step, which
  // is why its scene can still be read.
  EXPECT_TRUE(duplicate->destroying());
  EXPECT_TRUE(duplicate->scene()->persistent()) << "marked to survive before it is rejected";
  eng::Ref<eng::SceneObject> duplicateRef(duplicate);
  step();
  EXPECT_FALSE(duplicateRef);
  EXPECT_EQ(live<Solo>(), 1u);
  EXPECT_EQ(Solo::Instance(), first);
}

TEST_F(SingletonTest, ATCreatedByLookupDuringASceneBuildIsNotTakenForADuplicate) {
  Solo* made = nullptr;
  // Instance() hands out the object before its awake() has run. That later awake() must recognise
  // itself as the registered instance and not destroy itself.
  loadScene("Build", [&] { made = Solo::Instance(); });  // wakes after the build
  step();
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->destroying());
  EXPECT_EQ(made->awakes, 1);
  EXPECT_EQ(Solo::Instance(), made);
}

TEST_F(SingletonTest, ARestartForgetsTheInstance) {
  // The Ref turns false when its object is gone, so it can be tested after the restart where a raw
  // pointer would dangle.
  eng::Ref<Solo> before(Solo::Instance());
  restart();
  EXPECT_FALSE(before);
  Solo* after = Solo::Instance();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(live<Solo>(), 1u);
}

TEST(ReadableTypeNameTest, DropsNamespacesOutsideTemplateArguments) {
  EXPECT_EQ(readableTypeName(typeid(MainThreadDispatcher)), "MainThreadDispatcher");
  EXPECT_EQ(readableTypeName(typeid(Solo)), "Solo");
  // Only the outer namespace is dropped; the one inside the angle brackets stays.
  EXPECT_EQ(readableTypeName(typeid(Box<MainThreadDispatcher>)), "Box<gb::MainThreadDispatcher>");
  EXPECT_EQ(readableTypeName(typeid(int)), "int");
}

}  // namespace
}  // namespace gb
