/*
 * Tests the handler through which level content reaches the HUD, the reference camera and the
 * third-person camera. The handler finds the first two in the scene by itself, while the third is
 * assigned by the fixture. One scene has everything and checks that calls are passed on; another
 * lacks the HUD and the reference camera and checks that the same calls are logged or ignored.
 */
#include "game/gameplay/LevelHandler.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/gameplay/GamePlayHudTestSupport.h"
#include "game/gameplay/Reference.h"
#include "game/state/PlayerPrefsKeys.h"
#include "services/controller/ThirdPersonCamera.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

class LevelHandlerTest : public gbtest::RuntimeTest {
 protected:
  // The gameplay scene with the HUD, a reference camera, a third-person camera and the handler
  // (created last, as the level content would be).
  void loadLevel(bool withHud = true, bool withReference = true) {
    loadScene("GamePlay 3-New", [&] {
      if (withHud) hud = gbtest::buildHud().hud;
      if (withReference) {
        reference = eng::SceneObject::create("ReferenceCamera");
        reference->addComponent<Reference>();
      }
      camera = eng::SceneObject::create("ThirdPersonCamera")
                   ->addComponent<services::controller::ThirdPersonCamera>();
      handler = eng::SceneObject::create("LevelHandler")->addComponent<LevelHandler>();
      handler->thirdPersonCamera = camera;
    });
    step();
  }

  // Stays null when loadLevel is told to leave the HUD out; the same holds for the reference
  // camera below.
  GamePlayHud* hud = nullptr;
  eng::SceneObject* reference = nullptr;
  services::controller::ThirdPersonCamera* camera = nullptr;
  LevelHandler* handler = nullptr;
};

TEST_F(LevelHandlerTest, FindsTheHudAndReferenceCameraAndDrivesThem) {
  loadLevel();
  // Nothing assigned these two fields, so equality shows that the handler's own search found the
  // right objects.
  ASSERT_EQ(handler->gamePlayHUD.get(), &hud->gameObject());
  ASSERT_EQ(handler->ReferenceCamera.get(), reference);

  handler->HideShowReferenceCamera(false);
  EXPECT_FALSE(reference->activeSelf());
  // Switching back on works only because the handler keeps its reference to the object while it is
  // inactive.
  handler->HideShowReferenceCamera(true);
  EXPECT_TRUE(reference->activeSelf());
  handler->HideShowGamePlayHUD(false);
  EXPECT_FALSE(hud->gameObject().activeSelf());
  handler->HideShowGamePlayHUD(true);
  EXPECT_TRUE(hud->gameObject().activeSelf());

  handler->ClickSound();  // no sound manager: silent
  handler->LevelComplete();
  // The reward is stored during the call itself, so it is read before the next frame; the panel is
  // checked one frame later.
  EXPECT_EQ(eng::Prefs::getInt(keys::kCoins, 0), 1000);
  step();
  EXPECT_TRUE(hud->LevelComplete->activeSelf());
}

TEST_F(LevelHandlerTest, TurnsTheCameraAfterADelayOfGameTime) {
  loadLevel();
  camera->setOrbitAngle(10);
  handler->SetCameraXvalues(135);
  // The angle is still 10 after 0.3 s and has become 135 by 0.4 s, which places the delay between
  // the two.
  runFor(0.3);
  EXPECT_FLOAT_EQ(camera->orbitAngle(), 10);
  runFor(0.1);
  EXPECT_FLOAT_EQ(camera->orbitAngle(), 135);

  // The fixture still holds the camera, so its angle can show that the handler left it alone.
  handler->thirdPersonCamera = nullptr;
  handler->SetCameraXvalues(-40);
  runFor(0.5);
  EXPECT_FLOAT_EQ(camera->orbitAngle(), 135) << "no camera set: nothing happens";
}

TEST_F(LevelHandlerTest, ASceneWithoutHudOrReferenceIsLoggedAndItsOperationsDoNothing) {
  loadLevel(false, false);
  EXPECT_TRUE(log.contains("LevelHandler: no GamePlayHud in the scene"));
  EXPECT_TRUE(log.contains("LevelHandler: no Reference camera in the scene"));
  handler->LevelComplete();
  handler->ClickSound();
  handler->HideShowGamePlayHUD(false);
  handler->HideShowReferenceCamera(false);
  step();
  // Without a HUD no coins are paid either; the refused completion leaves only a log line.
  EXPECT_EQ(eng::Prefs::getInt(keys::kCoins, 0), 0);
  EXPECT_TRUE(log.contains("LevelHandler: LevelComplete without a GamePlayHud"));
}

}  // namespace
}  // namespace gb
