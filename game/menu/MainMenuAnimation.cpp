/*
 * Alternates one clip forwards and backwards in an endless sequence, started only after start()
 * has found both the Animation and the clip.
 */
#include "game/menu/MainMenuAnimation.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animation.h"

namespace gb {

void MainMenuAnimation::start() {
  Anim = getComponent<eng::Animation>();
  if (!Anim) {
    eng::Log::write("MainMenuAnimation on " + gameObject().path() +
                    ": no Animation, the intro does not play");
    return;
  }
  if (!Anim->state(kClip)) {
    eng::Log::write("MainMenuAnimation on " + gameObject().path() + ": no clip " + std::string(kClip) +
                    ", the intro does not play");
    return;
  }
  startSequence(introLoop());
}

eng::Sequence MainMenuAnimation::introLoop() {
  while (true) {
    eng::Animation* anim = Anim.get();
    eng::AnimationState* s = anim ? anim->state(kClip) : nullptr;
    if (!s) co_return;
    // Set again on each pass, because the backward half leaves the speed at -1.
    s->speed = 1;
    anim->play(kClip);
    anim->rewind(kClip);  // forward always starts from the clip's beginning
    co_await eng::WaitSeconds{kHoldSeconds};

    // The Animation may have gone during the wait, so both pointers are fetched again and the loop
    // ends if either is missing.
    anim = Anim.get();
    s = anim ? anim->state(kClip) : nullptr;
    if (!s) co_return;
    s->speed = -1;
    anim->play(kClip);  // a stopped state starts at 0, so the end is set after playing
    s->time = s->length();
    co_await eng::WaitSeconds{kHoldSeconds};
  }
}

}  // namespace gb
