#pragma once
// Audio clips: one channel of float samples at a sample rate, shared read-only between sources
// as std::shared_ptr<const AudioClip>. The project ships no sound files: every clip is
// synthesized in code at start-up with the helpers below and added to the AudioSystem's registry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class Wave { Sine, Square, Triangle, Saw };

// How the helpers shape their sound. Attack and release are linear fades at each end of every
// note (they keep notes from clicking); slideTo > 0 glides the frequency linearly to that value.
struct Synth {
  Wave wave = Wave::Sine;
  float volume = 0.5f;  // peak amplitude, held within 0..1
  int sampleRate = 22050;
  float attack = 0.005f;
  float release = 0.02f;
  float slideTo = 0;
};

struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  int channels = 1;            // samples always hold one channel
  std::vector<float> samples;  // each within -1..1

  // Seconds; 0 for an empty clip.
  float length() const;

  struct Note {
    float frequency;  // Hz; 0 is a rest
    float seconds;
  };

  static std::shared_ptr<const AudioClip> tone(std::string name, float frequency, float seconds,
                                               const Synth& synth = {});
  // White noise from a fixed seed: the same arguments give the same samples on every run.
  static std::shared_ptr<const AudioClip> noise(std::string name, float seconds, const Synth& synth = {},
                                                uint32_t seed = 1);
  // The notes one after the other, each with its own attack and release.
  static std::shared_ptr<const AudioClip> melody(std::string name, const std::vector<Note>& notes,
                                                 const Synth& synth = {});
  static std::shared_ptr<const AudioClip> silence(std::string name, float seconds, int sampleRate = 22050);
};

}  // namespace eng
