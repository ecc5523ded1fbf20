/*
 * Checks that the minimap camera picks its vehicle by the stored index and then follows it across
 * the ground at its own height. An index outside the list falls back to vehicle zero and logs it.
 */
#include "game/gameplay/Minmap.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class MinmapTest : public gbtest::RuntimeTest {};

TEST_F(MinmapTest, FollowsTheStoredVehicleOrVehicleZeroWhenTheIndexIsOutside) {
  // With three vehicles, 3 is the first index past the end and -1 the first below the start.
  const struct {
    int stored;
    int followed;
    bool logged;
  } cases[] = {{2, 2, false}, {0, 0, false}, {3, 0, true}, {-1, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    log.clear();
    // Stored before the scene is built, so that the map finds it on its first frame.
    eng::Prefs::setInt("SelectedPlayer", c.stored);
    std::vector<eng::SceneObject*> vehicles;
    Minmap* map = nullptr;
    loadScene("GamePlay 3-New", [&] {
      for (int i = 0; i < 3; ++i) {
        vehicles.push_back(eng::SceneObject::create("Vehicle" + std::to_string(i)));
        vehicles.back()->transform().localPosition = {10.0f * i, 1, 5.0f * i};
      }
      map = eng::SceneObject::create("MinimapCamera")->addComponent<Minmap>();
      map->transform().localPosition = {0, 40, 0};
      for (auto* v : vehicles) map->Players.push_back(v);
    });
    step();
    EXPECT_TRUE(map->currentPlayer == vehicles[static_cast<size_t>(c.followed)]);
    // Moved after the choice was made, so the map must read the position anew: x and z become -7
    // and 9, while y stays 40 and not 3.
    vehicles[static_cast<size_t>(c.followed)]->transform().localPosition = {-7, 3, 9};
    step();
    EXPECT_EQ(map->transform().position(), (eng::Vec3{-7, 40, 9})) << "own height kept";
    EXPECT_EQ(log.contains("outside its 3 vehicles"), c.logged);
  }
}

}  // namespace
}  // namespace gb
