/*
 * Exercises the launcher button: a click plays the launch sound at once and puts a rocket in the
 * scene half a second later. The rocket prefab is registered before the scene is built, because
 * the handler's template is loaded from there. The prefab's pose differs from the spawn point's,
 * so the tests can tell that position comes from the spawn point and rotation from the template.
 */
#include "game/gameplay/LauncherMechanics_Handler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

// An empty marker that lets the tests find and count launched rockets by type.
class RocketBody final : public eng::Component {};

class LauncherMechanics_HandlerTest : public gbtest::RuntimeTest {
 protected:
  static inline const eng::Quat kTemplateRotation = eng::Quat::euler(0, 90, 0);

  void install(eng::Runtime& runtime) override {
    // The position of 7, 7, 7 is far from the spawn point, so a rocket left at its template's
    // place would be noticed.
    runtime.resources().registerPrefab(
        "Rocket", [](eng::SceneObject& root) { root.addComponent<RocketBody>(); }, {7, 7, 7},
        kTemplateRotation);
  }
  void SetUp() override {
    RuntimeTest::SetUp();
    loadScene("GamePlay 3-New", [&] {
      spawn = eng::SceneObject::create("rocketSpawn_Point");
      spawn->transform().setEulerAngles({0, 0, 45});  // not the rocket's rotation
      auto* button = eng::SceneObject::create("rocketLauncher_Clicked");
      sound = button->addComponent<eng::AudioSource>();
      // Kept silent at load, so that sound heard later can only come from a click.
      sound->playOnAwake = false;
      sound->setClip(eng::AudioClip::tone("launch", 300, 1.0f));
      launcher = button->addComponent<LauncherMechanics_Handler>();
      launcher->rocketSpawn_Point = spawn;
      launcher->rocket = eng::Resources::loadPrefab("Rocket");
      launcher->fireRocket = sound;
    });
    step();
  }
  std::vector<RocketBody*> rockets() { return rt().world().findObjectsOfType<RocketBody>(); }

  eng::SceneObject* spawn = nullptr;
  eng::AudioSource* sound = nullptr;
  LauncherMechanics_Handler* launcher = nullptr;
};

TEST_F(LauncherMechanics_HandlerTest, TwoQuickClicksGiveTwoSoundsAndTwoRocketsHalfASecondAfterEach) {
  launcher->rocketLauncher_Clicked();
  EXPECT_TRUE(sound->isPlaying());
  runFor(0.2);
  launcher->rocketLauncher_Clicked();
  // Without a restart the playback position would be about 0.2 s here.
  EXPECT_LT(sound->time(), 0.01f) << "the second click plays the launch sound again";
  runFor(0.25);
  // Now at 0.45 s. The clicks at 0 and 0.2 s are due at 0.5 and 0.7 s, so the checks at 0.55 and
  // 0.65 s see one rocket and the one at 0.75 s sees two.
  EXPECT_TRUE(rockets().empty());
  runFor(0.1);
  EXPECT_EQ(rockets().size(), 1u) << "0.55 s after the first click";
  runFor(0.1);
  EXPECT_EQ(rockets().size(), 1u);
  runFor(0.1);
  EXPECT_EQ(rockets().size(), 2u) << "no cooldown: the second click launches too";
}

TEST_F(LauncherMechanics_HandlerTest, TheRocketAppearsWhereTheSpawnPointIsAtTheEndOfTheWait) {
  launcher->rocketLauncher_Clicked();
  runFor(0.3);
  // Moved 0.3 s into the wait, so a position read at the click would give the old place.
  spawn->transform().setPosition({5, 1, -2});
  runFor(0.3);
  ASSERT_EQ(rockets().size(), 1u);
  const eng::Transform& rocket = rockets()[0]->transform();
  EXPECT_NEAR(rocket.position().x, 5, 1e-4);
  EXPECT_NEAR(rocket.position().y, 1, 1e-4);
  EXPECT_NEAR(rocket.position().z, -2, 1e-4);
  // The template's quarter turn swings forward onto the X axis, while the spawn point's roll about
  // Z leaves forward unchanged, so this one vector tells the two rotations apart.
  const eng::Vec3 forward = rocket.forward(), expected = kTemplateRotation * eng::Vec3::forward();
  EXPECT_NEAR(forward.x, expected.x, 1e-4) << "the template's rotation, not the spawn point's";
  EXPECT_NEAR(forward.y, expected.y, 1e-4);
  EXPECT_NEAR(forward.z, expected.z, 1e-4);
  // With no parent, the rocket does not follow later moves of the spawn point.
  EXPECT_EQ(rockets()[0]->gameObject().parent(), nullptr);
}

}  // namespace
}  // namespace gb
