/*
 * Copies one stored volume setting to the audio source beside it when the object wakes; no
 * listener is registered, so the level is read just that once.
 */
#include "game/audio/AudioSourceVolumeHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {

void AudioSourceVolumeHandler::awake() {
  auto* source = gameObject().getComponent<eng::AudioSource>();
  if (!source) {
    eng::Log::write("AudioSourceVolumeHandler: no audio source on " + gameObject().name());
    return;
  }
  source->setVolume(music ? keys::MusicVolume.get() : keys::GameVolume.get());
}

}  // namespace gb
