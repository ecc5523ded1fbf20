/*
 * Pauses and restarts the game's music through one lookup shared by start() and EnableMusic(). The
 * lookup runs again at each call, so no pointer is kept while the dialogue is open.
 */
#include "game/gameplay/DialogueBoxHandler.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/audio/soundManager.h"

namespace gb {

// Returns null once the reason is logged; what completes that line, as in "music not paused".
eng::AudioSource* DialogueBoxHandler::musicSource(const char* what) const {
  soundManager* manager = soundManager::instance->get();
  if (!manager) {
    eng::Log::write(std::string("DialogueBoxHandler: no sound manager, music not ") + what);
    return nullptr;
  }
  // The music is found by position: another object placed first among the children would be taken
  // instead.
  eng::Transform* first = manager->transform().childCount() > 0 ? manager->transform().child(0) : nullptr;
  eng::AudioSource* source = first ? first->gameObject().getComponent<eng::AudioSource>() : nullptr;
  if (!source)
    eng::Log::write(
        std::string("DialogueBoxHandler: the sound manager's first child has no AudioSource, music not ") +
        what);
  return source;
}

void DialogueBoxHandler::start() {
  if (eng::AudioSource* source = musicSource("paused")) source->pause();
}

void DialogueBoxHandler::EnableMusic() {
  if (eng::AudioSource* source = musicSource("started")) source->play();
}

}  // namespace gb
