#pragma once
// PausePanelSoundHandler: pauses and resumes every playing sound of the game for the gameplay
// pause dialog. TurnSoundOnOff(false) pauses each audio source on an active object that is
// enabled and playing at that moment (the sound manager's sources included) and remembers it;
// TurnSoundOnOff(true) resumes the remembered sources that still exist, then forgets them all.
// Sources that were silent at the pause stay untouched. Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioSource;
}

namespace gb {

class PausePanelSoundHandler : public eng::Component {
 public:
  // Every source seen at a pause (appended at each pause; cleared on resume).
  std::vector<eng::Ref<eng::AudioSource>> AllAudioSources;
  // The sources that were enabled and playing at a pause, and were paused.
  std::vector<eng::Ref<eng::AudioSource>> EnabledAudioSources;

  // false pauses, true resumes.
  void TurnSoundOnOff(bool state);
};

}  // namespace gb
