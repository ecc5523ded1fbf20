/*
 * Plays a short button animation for a player who enters the zone and records that it was shown.
 * The record is checked in start() alone, so it takes effect the next time a zone starts.
 */
#include "game/gameplay/Fight_Tutorial.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {

void Fight_Tutorial::start() {
  if (keys::Tutorial_Done.get() == 1) gameObject().setActive(false);
}

void Fight_Tutorial::onTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().root().compareTag("Player")) return;
  startSequence(showButtons());
}

eng::Sequence Fight_Tutorial::showButtons() {
  animate(kick, "kick", true);
  animate(puch, "puch", true);
  co_await eng::WaitSeconds{kShowSeconds};
  animate(kick, "kick", false);
  animate(puch, "puch", false);
  // Stored last, so a wait cut short by deactivation leaves the tutorial unmarked.
  keys::Tutorial_Done.set(1);
}

void Fight_Tutorial::animate(const eng::Ref<eng::SceneObject>& button, const char* field, bool on) {
  eng::Animator* animator = button ? button->getComponent<eng::Animator>() : nullptr;
  if (!animator) {
    eng::Log::write("Fight_Tutorial on '" + gameObject().path() + "': no Animator on " + field);
    return;
  }
  // Just the Animator is switched; the button's object stays active.
  animator->setEnabled(on);
}

}  // namespace gb
