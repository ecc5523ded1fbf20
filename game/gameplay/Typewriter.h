#pragma once
// Typewriter: a text label that reveals its sentence one character at a time.
//  - awake(): takes the UiText on its own object as `typingText` and copies its text into
//    `sentence`.
//  - start(): takes the AudioSource on its own object as `audioSource`, empties the label and
//    starts the typing sequence.
//  - Typing: for each UTF-16 code unit of `sentence`, in order, the label grows by it, the first
//    clip of `audioClips` becomes the source's clip (the source is not started here; it sounds
//    only if it plays by itself), and the sequence waits `typingSpeed` seconds of scaled time.
//    The label holds UTF-8: a character outside the basic plane (two code units) appears whole
//    at its first unit and takes two waits. After the last unit `EndEvent` fires once; with an
//    empty sentence it fires in start() and the label stays empty.
// A missing label, audio source or clip is logged once and typing goes on without it. Main
// thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Sequence.h"

namespace eng {
struct AudioClip;
class AudioSource;
class UiText;
}  // namespace eng

namespace gb {

class Typewriter : public eng::Component {
 public:
  eng::Ref<eng::UiText> typingText;
  std::string sentence;
  float typingSpeed = 0.05f;  // seconds between two characters
  eng::Ref<eng::AudioSource> audioSource;
  std::vector<std::shared_ptr<const eng::AudioClip>> audioClips;
  eng::SceneEvent EndEvent;

  void awake() override;
  void start() override;

 private:
  eng::Sequence type();
};

}  // namespace gb
