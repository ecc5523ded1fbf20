#pragma once
// Audio clips: one channel of float samples at a sample rate, shared read-only between sources
// as std::shared_ptr<const AudioClip>. The project ships no sound files: every clip is
// synthesized in code with the helpers below, either at once or, for a deferred clip, the first
// time a backend asks for its samples (pcm()); a deferred clip knows its length before that, so
// the null backend plays it without ever synthesizing it.
#include <cstddef>
#include <cstdint>
#include <functional>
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
  std::vector<float> samples;  // each within -1..1; empty in a deferred clip (see pcm())

  // Seconds; 0 for an empty clip.
  float length() const;
  // Samples in the clip, synthesized or not.
  std::size_t frames() const;
  // The samples; a deferred clip synthesizes them at the first call (once, from any thread).
  const std::vector<float>& pcm() const;
  // False for a deferred clip whose samples no one has asked for yet.
  bool synthesized() const;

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

  // A clip of `frames` samples at `sampleRate` that `make` synthesizes when first asked for: the
  // clip `make` returns must have that rate and length.
  static std::shared_ptr<const AudioClip> deferred(std::string name, int sampleRate, std::size_t frames,
                                                   std::function<std::shared_ptr<const AudioClip>()> make);
  // The length in samples of what tone/noise (seconds) and melody (notes) make at that rate.
  static std::size_t frameCount(float seconds, int sampleRate);
  static std::size_t frameCount(const std::vector<Note>& notes, int sampleRate);

 private:
  struct Deferred;
  std::shared_ptr<Deferred> deferred_;
};

}  // namespace eng
