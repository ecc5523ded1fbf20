/*
 * Starts levels in the real gameplay scene and checks what the player then meets: the opening
 * state, the checkpoints and a failed level. Each test first calls play(), which stores the choice
 * of level in the prefs, loads the scene and fills the player, hud and levelRoot pointers that the
 * rest of the test reads. From there a test moves the robot with teleport() or hold(), lets frames
 * pass, and looks at which objects are active and what the HUD reports.
 */
#include "content/gameplay/GameplayScene.h"

#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/gameplay/GamePlayHud.h"
#include "game/state/PlayerPrefsKeys.h"
#include "services/controller/ThirdPersonCamera.h"
#include "services/controller/ThirdPersonPlayer.h"
#include "support/RuntimeFixture.h"

namespace content {
namespace {

using eng::SceneObject;
using eng::Vec3;
using services::controller::PlayerMode;
using services::controller::ThirdPersonPlayer;

// A level of the game as the menus start it, with the player to hand.
class GameplaySceneTest : public gbtest::RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override { registerContent(runtime); }

  void play(int episode, int level) {
    // The prefs have to be written before loadNow(), since they are how the scene learns which
    // level to build. The stored level counts from zero while object names count from one: level 5
    // is stored as 4 and looked up as "Level05".
    eng::Prefs::setInt(gb::keys::kMode, episode);
    eng::Prefs::setInt(gb::keys::kSelectedLevel, level - 1);
    // Starting from zero coins lets a test read any other balance as a payout.
    eng::Prefs::setInt(gb::keys::kCoins, 0);
    rt().world().loadNow(kGameplaySceneName);
    step(2);
    player = eng::Scenes::findObjectOfType<ThirdPersonPlayer>();
    hud = eng::Scenes::findObjectOfType<gb::GamePlayHud>();
    levelRoot = rt().world().findByPath("Level0" + std::to_string(level));
    ASSERT_TRUE(player && hud && levelRoot);
  }
  // Puts the player at `at` at once, the camera with it.
  void teleport(Vec3 at) {
    player->transform().setPosition(at);
    if (auto* cam = eng::Scenes::findObjectOfType<services::controller::ThirdPersonCamera>()) cam->snap();
  }
  void hold(const char* axis, float v) { rt().system<eng::InputSystem>().holdAxis(axis, v); }

  ThirdPersonPlayer* player = nullptr;
  gb::GamePlayHud* hud = nullptr;
  SceneObject* levelRoot = nullptr;
};

TEST_F(GameplaySceneTest, ALevelOpensWithTheCutSceneCameraPutAwayAndNothingLogged) {
  play(1, 1);
  runFor(1);
  SceneObject* ref = eng::Scenes::find("ReferenceCamera");
  ASSERT_NE(ref, nullptr);
  // The camera object must still exist, only inactive, which is why it is looked up and checked
  // for null first.
  EXPECT_FALSE(ref->activeSelf());
  EXPECT_FALSE(log.contains("could not be started"));
}

// Each destination of the route opens the next stretch for the robot and for the car alike.
class CheckpointTest : public GameplaySceneTest, public ::testing::WithParamInterface<PlayerMode> {};

TEST_P(CheckpointTest, TheRoutesDestinationsTakeThePlayerInEitherMode) {
  play(1, 5);
  player->transformTo(GetParam());
  runFor(1);
  ASSERT_EQ(player->mode(), GetParam());
  SceneObject* destination = levelRoot->findChild("Route/Stretch1/Destination1");
  SceneObject* next = levelRoot->findChild("Route/Stretch2");
  ASSERT_TRUE(destination && next);
  // If the next stretch were already open, the check after the teleport would pass without the
  // destination having done anything.
  ASSERT_FALSE(next->activeSelf());
  teleport(destination->transform().position());
  // The teleport only places the player; frames have to run before the destination can react to
  // it.
  step(3);
  EXPECT_TRUE(next->activeSelf()) << "the next stretch opens";
  EXPECT_FALSE(destination->activeSelf()) << "and the destination closes";
}

INSTANTIATE_TEST_SUITE_P(Modes, CheckpointTest, ::testing::Values(PlayerMode::Robot, PlayerMode::Car),
                         [](const auto& info) { return info.param == PlayerMode::Robot ? "Robot" : "Car"; });

TEST_F(GameplaySceneTest, AFailedLevelStopsThePlayerAndCannotBeWonAfterwards) {
  play(1, 1);
  // The axis is not released in this test, so a robot standing still later on was stopped by the
  // failure and not by a lack of input.
  hold("Vertical", 1);
  runFor(1);
  hud->ShowFailedDialog();
  // Half a second to come to rest before the position is sampled; after that it may drift less
  // than 1 cm in two seconds.
  runFor(0.5);
  const Vec3 stopped = player->transform().position();
  runFor(2);
  EXPECT_LT((player->transform().position() - stopped).magnitude(), 0.01f) << "the keys still walk it";
  SceneObject* fail = eng::Scenes::find("//LevelFail");
  ASSERT_NE(fail, nullptr);
  EXPECT_TRUE(fail->activeSelf());
  SceneObject* kick = eng::Scenes::find("//kick");
  // Passes if the button is missing, or if it or a parent is inactive.
  EXPECT_TRUE(!kick || !kick->activeInHierarchy()) << "the action buttons are put away";

  // Carried to the goal all the same: nothing is paid and no other dialog opens.
  SceneObject* route = levelRoot->findChild("Route");
  // The robot reached no destination here, so the stretches are opened by hand; a goal left inside
  // a closed stretch would make the checks below pass for the wrong reason.
  for (const auto& stretch : route->children()) stretch->setActive(true);
  SceneObject* goal = nullptr;
  for (const auto& stretch : route->children())
    if (SceneObject* g = stretch->findChild("Goal")) goal = g;
  ASSERT_NE(goal, nullptr);
  teleport(goal->transform().position());
  runFor(1);
  EXPECT_EQ(eng::Prefs::getInt(gb::keys::kCoins, 0), 0);
  SceneObject* complete = eng::Scenes::find("//LevelComplete");
  ASSERT_NE(complete, nullptr);
  EXPECT_FALSE(complete->activeSelf());
  EXPECT_EQ(hud->outcome(), gb::GamePlayHud::Outcome::Failed);
}

}  // namespace
}  // namespace content
