// World transforms are cached: after any kind of change (a local field assigned on the object or
// on an ancestor, a setter, a reparenting) the world values read back are bit for bit what
// computing them up the parents gives; stamps and watchers follow real changes only.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Quat;
using eng::SceneObject;
using eng::Transform;
using eng::Vec3;

struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

// The world pose worked out from the local fields up the parents, with nothing cached.
Pose reference(const Transform& t) {
  const Transform* p = t.parent();
  if (!p) return {t.localPosition, t.localRotation, t.localScale};
  const Pose pp = reference(*p);
  return {pp.position + pp.rotation * Vec3::scale(pp.scale, t.localPosition), pp.rotation * t.localRotation,
          Vec3::scale(pp.scale, t.localScale)};
}

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class TransformTest : public gbtest::RuntimeTest {
 protected:
  // root → a → b → c → d, each turned, moved and scaled a little; e is a second root.
  void SetUp() override {
    RuntimeTest::SetUp();
    SceneObject* parent = nullptr;
    for (int i = 0; i < 5; ++i) {
      SceneObject* o = SceneObject::create("n" + std::to_string(i), parent);
      Transform& t = o->transform();
      t.localPosition = {1.0f + i, 0.5f * i, -0.25f * i};
      t.localRotation = Quat::euler(10.0f * i, 25.0f + i, -5.0f * i);
      t.localScale = {1.0f + 0.1f * i, 0.9f, 1.2f};
      chain.push_back(o);
      parent = o;
    }
    other = SceneObject::create("e");
    other->transform().localPosition = {-3, 2, 7};
    other->transform().localRotation = Quat::euler(0, 90, 0);
    other->transform().localScale = {2, 2, 2};
  }

  void expectAllFresh(const std::string& what) {
    std::vector<SceneObject*> all = chain;
    all.push_back(other);
    for (SceneObject* o : all) {
      const Transform& t = o->transform();
      const Pose want = reference(t);
      EXPECT_TRUE(sameBits(t.position(), want.position)) << what << ": position of " << o->path();
      EXPECT_TRUE(sameBits(t.rotation(), want.rotation)) << what << ": rotation of " << o->path();
      EXPECT_TRUE(sameBits(t.lossyScale(), want.scale)) << what << ": scale of " << o->path();
    }
  }

  Transform& at(int i) { return chain[static_cast<size_t>(i)]->transform(); }

  std::vector<SceneObject*> chain;
  SceneObject* other = nullptr;
};

TEST_F(TransformTest, WorldValuesFollowEveryKindOfChange) {
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"leaf's own field",
       [&] {
         at(4).localPosition += Vec3{0.75f, 0, 0};
       }},
      {"root's field",
       [&] {
         at(0).localPosition = {4, 5, 6};
       }},
      {"middle rotation", [&] { at(2).localRotation = Quat::euler(0, 45, 30); }},
      {"middle scale",
       [&] {
         at(1).localScale = {3, 0.5f, 1};
       }},
      {"zero scale",
       [&] {
         at(3).localScale = {0, 1, 1};
       }},
      {"negative zero",
       [&] {
         at(3).localPosition = {-0.0f, 0, 0};
       }},
      {"world setters",
       [&] {
         at(3).setPosition({9, 9, 9});
         at(2).setRotation(Quat::euler(5, 6, 7));
       }},
      {"translate and rotate",
       [&] {
         at(4).translate({0, 1, 0});
         at(1).rotate({0, 30, 0}, true);
       }},
      {"reparent keeping the world pose", [&] { chain[2]->setParent(other); }},
      {"reparent keeping the local pose", [&] { chain[3]->setParent(chain[0], false); }},
      {"to a root", [&] { chain[2]->setParent(nullptr); }},
  };
  expectAllFresh("as built");
  for (const auto& [what, change] : changes) {
    // Read everything first so that each change has a cache to invalidate.
    for (SceneObject* o : chain) (void)o->transform().position();
    change();
    expectAllFresh(what);
  }
}

TEST_F(TransformTest, SettersKeepTheWorldPoseAskedFor) {
  at(4).setPosition({1, 2, 3});
  const Vec3 p = at(4).position();
  EXPECT_NEAR(p.x, 1, 1e-4f);
  EXPECT_NEAR(p.y, 2, 1e-4f);
  EXPECT_NEAR(p.z, 3, 1e-4f);
  const Vec3 before = at(4).position();
  chain[4]->setParent(other);
  const Vec3 after = at(4).position();
  EXPECT_NEAR(Vec3::distance(before, after), 0, 1e-4f);
}

// Counts what it is told.
struct Watcher final : eng::TransformWatcher {
  int told = 0;
  void transformChanged() override { ++told; }
};

TEST_F(TransformTest, StampsAndWatchersFollowRealChangesOnly) {
  Watcher watcher;
  at(3).setWatcher(&watcher);
  const uint64_t stamp = at(4).worldStamp();
  EXPECT_EQ(at(4).worldStamp(), stamp) << "nothing changed: nothing is made again";
  (void)at(3).position();

  at(0).localPosition = at(0).localPosition;  // the same bits: no change at all
  at(2).localScale = Vec3(at(2).localScale);
  EXPECT_EQ(watcher.told, 0);
  EXPECT_EQ(at(4).worldStamp(), stamp);

  at(0).localPosition += Vec3{0, 1, 0};  // an ancestor moves: told once, however often it moves
  at(1).localRotation = Quat::euler(1, 2, 3);
  at(3).localPosition = {0, 0, 0};
  EXPECT_EQ(watcher.told, 1);
  expectAllFresh("after changes up the chain");
  EXPECT_NE(at(4).worldStamp(), stamp);

  at(4).localPosition = {7, 7, 7};  // a child's change is not the watched transform's
  EXPECT_EQ(watcher.told, 1);
  chain[3]->setParent(other);  // read since the last time: told again
  EXPECT_EQ(watcher.told, 2);
  expectAllFresh("after reparenting");

  // Written away and back before any read: told, but the world values are the same ones.
  const uint64_t before = at(3).worldStamp();
  const Vec3 was = at(3).localPosition;
  at(3).localPosition = {1, 1, 1};
  at(3).localPosition = was;
  EXPECT_EQ(watcher.told, 3);
  EXPECT_EQ(at(3).worldStamp(), before);
  at(3).setWatcher(nullptr);
  at(3).localPosition = {2, 2, 2};
  EXPECT_EQ(watcher.told, 3);
}

}  // namespace
