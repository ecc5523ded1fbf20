/*
 * Collects the playing sources in a member list at a pause and works from that list at the resume,
 * so sounds that were silent before stay silent.
 */
#include "game/audio/PausePanelSoundHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"

namespace gb {

void PausePanelSoundHandler::TurnSoundOnOff(bool state) {
  if (!state) {
    for (eng::AudioSource* source : eng::Scenes::findObjectsOfType<eng::AudioSource>())
      AllAudioSources.emplace_back(source);
    for (const auto& source : AllAudioSources)
      if (source && source->enabled() && source->isPlaying()) EnabledAudioSources.push_back(source);
    for (const auto& source : EnabledAudioSources)
      if (source) source->pause();
    return;
  }
  // Each reference is tested again because a source may have been destroyed while the dialog was
  // open.
  for (const auto& source : EnabledAudioSources)
    if (source) source->unPause();
  EnabledAudioSources.clear();
  AllAudioSources.clear();
}

}  // namespace gb
