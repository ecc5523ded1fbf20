/*
 * Checks that the stored SelectedPlayer index decides which material list a skinned mesh wears.
 * The fixture puts mesh and selector on one object and gives the selector three costumes. The
 * tests change the preference, enable the selector again and compare the mesh's materials with the
 * expected costume's.
 */
#include "game/menu/PlayerSelector.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/state/PlayerPrefsKeys.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class PlayerSelectorTest : public gbtest::RuntimeTest {
 protected:
  void build() {
    loadScene("MainMenu", [&] {
      robot = eng::SceneObject::create("Robot");
      mesh = robot->addComponent<eng::SkinnedMeshRenderer>();
      selector = robot->addComponent<PlayerSelector>();
      selector->mesh = mesh;
      // A different shade per costume keeps the lists unequal, so a wrong pick fails the
      // comparison: costume 2 has a 0.3 red body and a 0.3 green trim.
      for (float shade : {0.1f, 0.2f, 0.3f}) {
        eng::Material body, trim;
        body.color = {shade, 0, 0, 1};
        trim.color = {0, shade, 0, 1};
        selector->Costumes.push_back({{body, trim}});
      }
    });
  }
  eng::SceneObject* robot = nullptr;
  eng::SkinnedMeshRenderer* mesh = nullptr;
  PlayerSelector* selector = nullptr;
};

TEST_F(PlayerSelectorTest, DressesTheMeshInTheStoredVehiclesCostumeEachTimeItIsEnabled) {
  eng::Prefs::setInt(keys::kSelectedPlayer, 2);
  build();
  EXPECT_EQ(mesh->materials, selector->Costumes[2].materials) << "SelectedPlayer 2: the third costume";

  eng::Prefs::setInt(keys::kSelectedPlayer, 0);
  selector->setEnabled(false);
  selector->setEnabled(true);
  EXPECT_EQ(mesh->materials, selector->Costumes[0].materials);
}

TEST_F(PlayerSelectorTest, WithNothingStoredTheFirstCostumeAndAnIndexOutOfRangeChangesNothing) {
  build();
  EXPECT_EQ(mesh->materials, selector->Costumes[0].materials);
  // Valid indices are 0 to 2. With 7 the enable must leave costume 0 on the mesh and log the
  // index.
  eng::Prefs::setInt(keys::kSelectedPlayer, 7);
  robot->setActive(false);
  robot->setActive(true);
  EXPECT_EQ(mesh->materials, selector->Costumes[0].materials);
  EXPECT_TRUE(log.contains("no costume for SelectedPlayer 7"));
}

}  // namespace
}  // namespace gb
