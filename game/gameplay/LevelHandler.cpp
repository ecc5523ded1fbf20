/*
 * Passes scene-event calls on to the HUD, the reference camera and the third-person camera.
 * awake() stores the HUD's object, not its component, so each call looks the component up again
 * and copes with its absence.
 */
#include "game/gameplay/LevelHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/gameplay/GamePlayHud.h"
#include "game/gameplay/Reference.h"
#include "services/controller/ThirdPersonCamera.h"

namespace gb {

namespace {

// Gives null both for an empty reference and for an object without the component, so callers need
// one check.
GamePlayHud* hudOn(const eng::Ref<eng::SceneObject>& object) {
  return object ? object->getComponent<GamePlayHud>() : nullptr;
}

}  // namespace

void LevelHandler::awake() {
  if (GamePlayHud* hud = eng::Scenes::findObjectOfType<GamePlayHud>())
    gamePlayHUD = &hud->gameObject();
  else
    eng::Log::write("LevelHandler: no GamePlayHud in the scene");
  if (Reference* marker = eng::Scenes::findObjectOfType<Reference>())
    ReferenceCamera = &marker->gameObject();
  else
    eng::Log::write("LevelHandler: no Reference camera in the scene");
}

void LevelHandler::LevelComplete() {
  if (GamePlayHud* hud = hudOn(gamePlayHUD))
    hud->ShowLevelCompleteDialog();
  else
    eng::Log::write("LevelHandler: LevelComplete without a GamePlayHud");
}

void LevelHandler::ClickSound() {
  if (GamePlayHud* hud = hudOn(gamePlayHUD)) hud->PlayClickSound();
}

void LevelHandler::HideShowReferenceCamera(bool state) {
  if (ReferenceCamera)
    ReferenceCamera->setActive(state);
  else
    eng::Log::write("LevelHandler: ReferenceCamera is not set");
}

// Deactivating the HUD also stops its running win or fail sequence, so a fail panel still waiting
// out its delay does not open.
void LevelHandler::HideShowGamePlayHUD(bool state) {
  if (gamePlayHUD)
    gamePlayHUD->setActive(state);
  else
    eng::Log::write("LevelHandler: gamePlayHUD is not set");
}

void LevelHandler::SetCameraXvalues(float xValue) {
  if (!thirdPersonCamera) return;
  startSequence(turnCameraLater(xValue));
}

eng::Sequence LevelHandler::turnCameraLater(float xValue) {
  co_await eng::WaitSeconds{kCameraTurnDelay};
  // Checked again because the camera may have been destroyed during the wait.
  if (thirdPersonCamera) thirdPersonCamera->setOrbitAngle(xValue);
}

}  // namespace gb
