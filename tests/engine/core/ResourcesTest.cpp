// Prefabs (fresh copies with the template's pose, under a parent or at a pose), typed records
// and the recorded asset calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Quat;
using eng::SceneObject;
using eng::Vec3;

// Compares with a tolerance because turned and parented positions carry float rounding.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Mutable state on a copy: changing it on one instance shows whether another instance or the
// template shares it.
class Fuel : public eng::Component {
 public:
  int amount = 0;
};

struct ShopData {
  int price = 0;
  std::vector<std::string> items;
};

class ResourcesTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override {
    runtime.resources().registerPrefab(
        "Weapons/Rocket",
        [this](SceneObject& root) {
          ++builds;
          root.addComponent<Fuel>()->amount = 3;
          SceneObject::create("Flame", &root)->transform().localPosition = {0, 0, -1};
        },
        kPose, kTurn);
    runtime.resources().registerRecord("Assets/ShopData", ShopData{250, {"Car", "Jet"}});
  }
  static constexpr Vec3 kPose{1, 2, 3};
  inline static const Quat kTurn = Quat::euler(0, 90, 0);
  int builds = 0;
};

TEST_F(ResourcesTest, InstantiateMakesAFreshCopyWithTheTemplatesPose) {
  eng::Prefab rocket = eng::Resources::loadPrefab("Weapons/Rocket");
  ASSERT_TRUE(rocket);
  SceneObject* a = eng::instantiate(rocket);
  SceneObject* b = eng::instantiate(rocket);
  // One load and two instantiations give two builds, so the builder runs once per copy and not on
  // loading or registering.
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(a->name(), "Rocket");
  EXPECT_EQ(a->parent(), nullptr);
  expectNear(a->transform().position(), kPose);
  EXPECT_LT(Quat::angle(a->transform().rotation(), kTurn), 0.01f);
  // The child's offset is turned by the root's rotation before the root's position is added, so
  // this fails if the template's rotation is not applied to the root.
  expectNear(a->findChild("Flame")->transform().position(), kPose + kTurn * Vec3{0, 0, -1});

  ASSERT_NE(a, b);
  ASSERT_NE(a->findChild("Flame"), b->findChild("Flame"));
  // Spoils the first copy in both a component and a child. The second copy, and a third made
  // afterwards, must still show the builder's values.
  a->getComponent<Fuel>()->amount = 0;
  a->findChild("Flame")->setName("Spent");
  EXPECT_EQ(b->getComponent<Fuel>()->amount, 3);
  EXPECT_NE(b->findChild("Flame"), nullptr);
  EXPECT_EQ(eng::instantiate(rocket)->getComponent<Fuel>()->amount, 3);
}

TEST_F(ResourcesTest, InstantiateUnderAParentKeepsTheLocalPose) {
  SceneObject* launcher = SceneObject::create("Launcher");
  // The launcher is moved but not turned, so the template's pose is simply added to it: x is 10 +
  // 1 = 11, and y and z stay 2 and 3.
  launcher->transform().localPosition = {10, 0, 0};
  SceneObject* r = eng::instantiate(eng::Resources::loadPrefab("Weapons/Rocket"), launcher);
  EXPECT_EQ(r->parent(), launcher);
  expectNear(r->transform().localPosition, kPose);
  expectNear(r->transform().position(), Vec3{11, 2, 3});
  EXPECT_EQ(eng::Scenes::find("Launcher/Rocket/Flame"), r->findChild("Flame"));

  // At a given world pose.
  const Quat q = Quat::euler(0, 0, 45);
  // The pose given here replaces the template's and is in world space even with a parent. Under a
  // launcher at x = 10, the copy's local x has to come out as -10.
  SceneObject* placed =
      eng::instantiate(eng::Resources::loadPrefab("Weapons/Rocket"), Vec3{0, 5, 0}, q, launcher);
  EXPECT_EQ(placed->parent(), launcher);
  expectNear(placed->transform().position(), Vec3{0, 5, 0});
  EXPECT_LT(Quat::angle(placed->transform().rotation(), q), 0.01f);
}

TEST_F(ResourcesTest, UnknownPrefabIsEmptyAndInstantiatesNothing) {
  // A failed lookup gives an empty prefab that can still be passed on. The error message comes
  // from instantiate, which returns null.
  eng::Prefab none = eng::Resources::loadPrefab("Weapons/rocket");  // names are exact
  EXPECT_FALSE(none);
  EXPECT_EQ(none.name(), "");
  EXPECT_EQ(eng::instantiate(none), nullptr);
  EXPECT_TRUE(log.contains("instantiate: the prefab is empty"));
}

TEST_F(ResourcesTest, RecordsLoadByExactNameAndType) {
  // The lookup needs the full registered name and the stored type. Repeated loads give the same
  // pointer, so callers share one record instead of getting copies as with prefabs.
  auto shop = eng::Resources::load<ShopData>("Assets/ShopData");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->price, 250);
  EXPECT_EQ(shop->items, (std::vector<std::string>{"Car", "Jet"}));
  EXPECT_EQ(eng::Resources::load<ShopData>("Assets/ShopData"), shop) << "one shared record";
  EXPECT_EQ(eng::Resources::load<int>("Assets/ShopData"), nullptr) << "wrong type";
  EXPECT_EQ(eng::Resources::load<ShopData>("ShopData"), nullptr);
}

TEST_F(ResourcesTest, AssetReleaseCallsAreRecorded) {
  auto& registry = rt().resources();
  EXPECT_EQ(registry.unloadCalls(), 0);
  EXPECT_EQ(registry.collectCalls(), 0);
  // The two kinds of call have separate counters: two unloads and one collection must not be mixed
  // up. Records survive both.
  eng::Resources::unloadUnusedAssets();
  eng::Resources::unloadUnusedAssets();
  eng::Resources::collectGarbage();
  EXPECT_EQ(registry.unloadCalls(), 2);
  EXPECT_EQ(registry.collectCalls(), 1);
  EXPECT_NE(eng::Resources::load<ShopData>("Assets/ShopData"), nullptr) << "records stay loaded";
}

}  // namespace
