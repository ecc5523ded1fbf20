/*
 * Runs one delayed removal per activation; the delay is fixed when the wait starts, but destroy is
 * read when it ends.
 */
#include "game/gameplay/DisableMe.h"

#include "engine/core/SceneObject.h"

namespace gb {

void DisableMe::onEnable() { startSequence(RemoveAfter(time)); }

eng::Sequence DisableMe::RemoveAfter(float seconds) {
  co_await eng::WaitSeconds{seconds};
  if (destroy)
    eng::destroy(&gameObject());
  else
    gameObject().setActive(false);
}

}  // namespace gb
