#pragma once
// DialogueBoxHandler: silences the music while a dialogue box is open.
//  - start(): finds the live sound manager and pauses the AudioSource on the first child object
//    of the manager's object (the game's music source).
//  - EnableMusic() (bound to a button or a scene event): starts that same source playing.
// No sound manager, no child or no AudioSource on it: a line is logged and the call does
// nothing. Main thread.
#include "engine/core/Component.h"

namespace eng {
class AudioSource;
}

namespace gb {

class DialogueBoxHandler : public eng::Component {
 public:
  void start() override;
  void EnableMusic();

 private:
  eng::AudioSource* musicSource(const char* what) const;
};

}  // namespace gb
