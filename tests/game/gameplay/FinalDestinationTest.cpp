/*
 * Checks the zone that opens the next stretch of the level. The stretch is hidden from the first
 * frame, and a collider tagged exactly as the player shows it and closes the zone. The second test
 * runs near misses of that tag, each in a newly built scene.
 */
#include "game/gameplay/FinalDestination.h"

#include <gtest/gtest.h>

#include <string>

#include "game/gameplay/GameplayTestSupport.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class FinalDestinationTest : public gbtest::RuntimeTest {
 protected:
  void build() {
    loadScene("GamePlay 3-New", [&] {
      next = eng::SceneObject::create("NextPath");
      zone = gbtest::triggerZone("Destination");
      destination = zone->addComponent<FinalDestination>();
      destination->NextPath = next;
    });
    step();
  }
  eng::SceneObject *next = nullptr, *zone = nullptr;
  FinalDestination* destination = nullptr;
};

TEST_F(FinalDestinationTest, HidesTheNextStretchThenOpensItOnceForThePlayer) {
  build();
  EXPECT_FALSE(next->activeSelf()) << "hidden from the first frame";

  eng::SceneObject* player = gbtest::taggedBody("Player", "Player");
  step(2);
  player->transform().localPosition = {};
  step(3);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(zone->activeSelf()) << "the destination closes itself";

  // Hiding the stretch by hand makes a second opening visible: if the closed zone still reacted,
  // the player's return below would show it again.
  next->setActive(false);  // content hides the stretch again: a closed destination does not reopen it
  player->transform().localPosition = {50, 0, 0};
  step(3);
  player->transform().localPosition = {};
  step(3);
  EXPECT_FALSE(next->activeSelf());
}

// The last row is the telling one: the root carries the right tag but the collider that enters
// does not, so the tag must be read from the collider's own object.
TEST_F(FinalDestinationTest, OnlyTheColliderOwnTagPlayerCounts) {
  const struct {
    const char* what;
    const char* rootTag;
    const char* colliderTag;  // nullptr: the root's own collider enters
  } cases[] = {
      {"robot tag PlayerT", "PlayerT", nullptr},
      {"car tag PlayerC", "PlayerC", nullptr},
      {"lower-case player", "player", nullptr},
      {"untagged child of a Player root", "Player", "Untagged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces next and zone for each row, so no row sees what an earlier one left.
    build();
    eng::SceneObject* root = eng::SceneObject::create("Hero");
    root->tag = c.rootTag;
    root->transform().localPosition = {50, 0, 0};
    if (c.colliderTag)
      gbtest::taggedBody("Body", c.colliderTag, root);
    else
      root->addComponent<eng::SphereCollider>();
    step(2);
    root->transform().localPosition = {};
    step(3);
    EXPECT_FALSE(next->activeSelf());
    EXPECT_TRUE(zone->activeSelf());
  }
}

}  // namespace
}  // namespace gb
