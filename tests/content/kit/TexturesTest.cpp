/*
 * Loads levels through the same prefs and scene as the game, then inspects the materials of the
 * renderers they produce. One test walks all fifteen levels and asks the render system whether
 * each texture name in use is defined. The other takes a single level and compares the textures on
 * named city objects with the kit's constants.
 */
#include "content/kit/Textures.h"

#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "content/gameplay/GameplayScene.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/state/PlayerPrefsKeys.h"
#include "support/RuntimeFixture.h"

namespace content {
namespace {

class TexturesTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override { registerContent(runtime); }

  // Returns the level's root, or null if the scene built none, so callers assert on the result
  // before looking further.
  eng::SceneObject* loadLevel(int episode, int level) {
    eng::Prefs::setInt(gb::keys::kMode, episode);
    eng::Prefs::setInt(gb::keys::kSelectedLevel, level - 1);
    rt().world().loadNow(kGameplaySceneName);
    return rt().world().findByPath("Level0" + std::to_string(level));
  }

  // Accepts null. The placeholder text makes a missing object or renderer show up in a failed
  // comparison as something other than an empty texture name.
  static std::string textureOf(eng::SceneObject* o) {
    auto* r = o ? o->getComponent<eng::MeshRenderer>() : nullptr;
    return r ? r->material.texture : "(no renderer)";
  }
};

TEST_F(TexturesTest, EveryTextureTheLevelsNameIsDefined) {
  const auto& render = rt().system<eng::RenderSystem>();
  for (int episode = 1; episode <= 3; ++episode)
    for (int level = 1; level <= 5; ++level) {
      SCOPED_TRACE("episode " + std::to_string(episode) + ", level " + std::to_string(level));
      ASSERT_NE(loadLevel(episode, level), nullptr);
      int textured = 0;
      for (eng::Renderer* r : render.renderers()) {
        const auto* mesh = dynamic_cast<const eng::MeshRenderer*>(r);
        // Other kinds of renderer and materials without a texture are legitimate and are passed
        // over.
        if (!mesh || mesh->material.texture.empty()) continue;
        ++textured;
        EXPECT_TRUE(render.hasTexture(mesh->material.texture))
            << mesh->gameObject().name() << " names '" << mesh->material.texture << "'";
      }
      // Without this count, a level that drew nothing textured would pass the loop above
      // unchecked.
      EXPECT_GT(textured, 0);
    }
}

TEST_F(TexturesTest, TheCityWearsItsTextures) {
  ASSERT_NE(loadLevel(3, 1), nullptr);  // with a road block
  auto& world = rt().world();
  // Over the roads: markings between every two junctions (7 roads each way, 6 stretches each)
  // and asphalt over the 7 × 7 junctions.
  eng::SceneObject* marks = world.findByPath("//LaneMarkings");
  eng::SceneObject* junctions = world.findByPath("//Junctions");
  ASSERT_TRUE(marks && junctions);
  // Two directions × 7 roads × 6 stretches between junctions gives 84 markings.
  EXPECT_EQ(marks->children().size(), 2u * 7 * 6);
  for (const auto& m : marks->children()) EXPECT_EQ(textureOf(m.get()), kit::kRoadMarkings);
  EXPECT_EQ(junctions->children().size(), 7u * 7);
  for (const auto& j : junctions->children()) EXPECT_EQ(textureOf(j.get()), kit::kAsphalt);
  int facades = 0, bands = 0;
  for (eng::Renderer* r : rt().system<eng::RenderSystem>().renderers()) {
    const std::string& name = r->gameObject().name();
    // Objects are recognised by name alone, so renaming one in the content drops it from these
    // checks; the counts after the loop catch that for towers, houses and window bands, but not
    // for pavements.
    if (name == "Windows") {
      ++bands;
      EXPECT_EQ(textureOf(&r->gameObject()), kit::kCurtainWall);
    } else if (name == "Tower" || name == "HouseA" || name == "HouseB") {
      ++facades;
      EXPECT_EQ(textureOf(&r->gameObject()), kit::kFacade);
    } else if (name == "Pavement") {
      EXPECT_EQ(textureOf(&r->gameObject()), kit::kPavement);
    }
  }
  EXPECT_GT(facades, 10);
  // One band of windows per building: only the totals are compared, not which band belongs to
  // which building.
  EXPECT_EQ(bands, facades);
  ASSERT_NE(world.findByPath("//Roadblock1"), nullptr);
  EXPECT_EQ(textureOf(world.findByPath("//Roadblock1")->findChild("Wall/Panel1")), kit::kBarrierStripes);
}

}  // namespace
}  // namespace content
