/*
 * Filters trigger entries by tag and hands the matching object to a delayed sequence that makes it
 * fall.
 */
#include "game/gameplay/CutSceneCollision.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/WomanFalling.h"

namespace gb {

void CutSceneCollision::onTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().compareTag("lady")) return;
  // The object travels as a Ref because it may be destroyed during the wait.
  startSequence(fallLater(eng::Ref<eng::SceneObject>(&other.gameObject())));
}

eng::Sequence CutSceneCollision::fallLater(eng::Ref<eng::SceneObject> character) {
  co_await eng::WaitSeconds{kFallDelay};
  crossFadeToFalling(character.get(), "CutSceneCollision");
}

}  // namespace gb
