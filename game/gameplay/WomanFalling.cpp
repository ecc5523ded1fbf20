/*
 * Waits once, counted from the first frame, then cross-fades its own character into the fall
 * through a free function that takes the character and a log name.
 */
#include "game/gameplay/WomanFalling.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animation.h"

namespace gb {

// A null character or missing Animation is logged under `who` and ends the call before it is used.
void crossFadeToFalling(eng::SceneObject* character, std::string_view who) {
  if (!character) {
    eng::Log::write(std::string(who) + ": the falling character is gone, nothing played");
    return;
  }
  auto* animation = character->getComponent<eng::Animation>();
  if (!animation) {
    eng::Log::write(std::string(who) + ": '" + character->path() + "' has no Animation, nothing played");
    return;
  }
  animation->crossFade("falling");
}

void WomanFalling::start() { startSequence(fallLater()); }

eng::Sequence WomanFalling::fallLater() {
  co_await eng::WaitSeconds{kFallDelay};
  crossFadeToFalling(&gameObject(), "WomanFalling");
}

}  // namespace gb
