/*
 * Replays the label's own text: awake() saves it, then start() clears the label and starts the
 * sequence that appends it back piece by piece. The saving must come before the clearing, or there
 * would be nothing to type. Well-formed UTF-8 characters are appended whole, while the waits count
 * UTF-16 units.
 */
#include "game/gameplay/Typewriter.h"

#include <cstddef>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"

namespace gb {
namespace {

// One character of UTF-8 text: its bytes and how many UTF-16 code units it takes. A byte that
// does not start a well-formed sequence is taken alone, as one unit.
struct Character {
  std::string_view bytes;
  int units;
};

// Needs i < s.size(). Lead byte 0xC3 asks for 2 bytes and one unit, 0xF0 for 4 bytes and two
// units.
Character characterAt(std::string_view s, size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  // A sequence cut off by the end of the text yields one byte, so the caller's index still
  // advances.
  if (length == 0 || i + length > s.size()) return {s.substr(i, 1), 1};
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return {s.substr(i, 1), 1};
  return {s.substr(i, length), length == 4 ? 2 : 1};
}

}  // namespace

void Typewriter::awake() {
  typingText = getComponent<eng::UiText>();
  if (typingText)
    sentence = typingText->text;
  else
    eng::Log::write("Typewriter on '" + gameObject().path() + "': no UiText on its object, nothing shown");
}

void Typewriter::start() {
  audioSource = getComponent<eng::AudioSource>();
  if (!audioSource)
    eng::Log::write("Typewriter on '" + gameObject().path() + "': no AudioSource on its object");
  if (audioClips.empty() || !audioClips.front())
    eng::Log::write("Typewriter on '" + gameObject().path() + "': no typing clip set");
  if (typingText) typingText->text.clear();
  startSequence(type());
}

eng::Sequence Typewriter::type() {
  // The pieces cut in the loop are views into this copy, so it must outlive them.
  const std::string text = sentence;  // the sentence as typing began
  for (size_t i = 0; i < text.size();) {
    const Character c = characterAt(text, i);
    i += c.bytes.size();
    if (typingText) typingText->text.append(c.bytes);
    for (int unit = 0; unit < c.units; ++unit) {
      if (audioSource && !audioClips.empty() && audioClips.front()) audioSource->setClip(audioClips.front());
      co_await eng::WaitSeconds{typingSpeed};
    }
  }
  EndEvent.invoke();
}

}  // namespace gb
