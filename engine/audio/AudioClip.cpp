/*
 * Synthesizes mono sample buffers and wraps them as clips that are read-only once returned. tone
 * and melody go through appendNote, which multiplies a waveform by volume and envelope, while
 * noise puts a seeded generator through the same envelope. A deferred clip holds a length and a
 * maker function instead of samples; the first pcm() call runs the maker, and later calls return
 * the stored result.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace eng {
namespace {

constexpr double kTwoPi = 6.283185307179586;

size_t sampleCount(float seconds, int rate) {
  // Written as a negation so that NaN seconds also give 0 samples.
  if (!(seconds > 0) || rate <= 0) return 0;
  return static_cast<size_t>(std::lround(static_cast<double>(seconds) * rate));
}

int checkedRate(int rate, const std::string& name) {
  if (rate > 0) return rate;
  Log::write("Audio clip '" + name + "': sample rate " + std::to_string(rate) +
             " is not positive; using 22050");
  return 22050;
}

float waveAt(Wave wave, double phase) {  // phase in cycles, 0..1
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * phase));
    case Wave::Square:
      return phase < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle:
      return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case Wave::Saw:
      return static_cast<float>(2 * phase - 1);
  }
  return 0;
}

// Where a short note's two fades overlap, the smaller gain wins; the two are not multiplied.
float envelope(size_t i, size_t n, int rate, const Synth& s) {
  const double t = static_cast<double>(i) / rate;
  // The last sample still has one sample period left, not zero: with a 0.02 s release at 22050 Hz
  // its gain is 1/441, while a fade-in starts at exactly 0.
  const double left = static_cast<double>(n - i) / rate;
  double g = 1;
  if (s.attack > 0 && t < s.attack) g = std::min(g, t / s.attack);
  if (s.release > 0 && left < s.release) g = std::min(g, left / s.release);
  return static_cast<float>(g);
}

// Appends one note; phase carries over so consecutive notes join smoothly.
void appendNote(std::vector<float>& out, float frequency, float seconds, const Synth& s, int rate,
                double& phase) {
  const size_t n = sampleCount(seconds, rate);
  const float volume = math::clamp01(s.volume);
  for (size_t i = 0; i < n; ++i) {
    float f = frequency;
    // n > 1 avoids dividing by zero. The glide lands on slideTo at the last sample: from 400 to
    // 800 over 5 samples it runs 400, 500, 600, 700, 800.
    if (s.slideTo > 0 && n > 1) f = frequency + (s.slideTo - frequency) * static_cast<float>(i) / (n - 1);
    out.push_back(frequency > 0 ? waveAt(s.wave, phase) * volume * envelope(i, n, rate, s) : 0.0f);
    phase += static_cast<double>(f) / rate;
    phase -= std::floor(phase);
  }
}

}  // namespace

// Kept behind a shared pointer, so the const pcm() can fill it and copies of a clip share one
// synthesis.
struct AudioClip::Deferred {
  std::size_t frames = 0;
  std::function<std::shared_ptr<const AudioClip>()> make;
  std::once_flag once;
  std::vector<float> samples;
  std::atomic<bool> made{false};
};

float AudioClip::length() const {
  return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.0f;
}

std::size_t AudioClip::frames() const { return deferred_ ? deferred_->frames : samples.size(); }

bool AudioClip::synthesized() const { return !deferred_ || deferred_->made.load(std::memory_order_acquire); }

const std::vector<float>& AudioClip::pcm() const {
  if (!deferred_) return samples;
  Deferred& d = *deferred_;
  std::call_once(d.once, [&d] {
    if (std::shared_ptr<const AudioClip> made = d.make ? d.make() : nullptr) d.samples = made->pcm();
    assert(d.samples.size() == d.frames && "a deferred clip made another length than it declared");
    // With asserts disabled, a wrong length is cut or padded with silence here, so pcm() still
    // matches frames().
    d.samples.resize(d.frames, 0.0f);
    d.make = nullptr;
    // Pairs with the acquire load in synthesized(): a thread that reads true there also sees the
    // finished samples.
    d.made.store(true, std::memory_order_release);
  });
  return d.samples;
}

std::shared_ptr<const AudioClip> AudioClip::deferred(std::string name, int sampleRate, std::size_t frames,
                                                     std::function<std::shared_ptr<const AudioClip>()> make) {
  auto clip = std::make_shared<AudioClip>();
  // checkedRate reads name for its log line, so it must run before the move below.
  clip->sampleRate = checkedRate(sampleRate, name);
  clip->name = std::move(name);
  clip->deferred_ = std::make_shared<Deferred>();
  clip->deferred_->frames = frames;
  clip->deferred_->make = std::move(make);
  return clip;
}

std::size_t AudioClip::frameCount(float seconds, int sampleRate) { return sampleCount(seconds, sampleRate); }

std::size_t AudioClip::frameCount(const std::vector<Note>& notes, int sampleRate) {
  std::size_t n = 0;
  // Each note is rounded by itself, as in appendNote: two 0.25 s notes at rate 10 make 3 + 3 = 6
  // samples, where 0.5 s in one piece makes 5.
  for (const Note& note : notes) n += sampleCount(note.seconds, sampleRate);
  return n;
}

std::shared_ptr<const AudioClip> AudioClip::tone(std::string name, float frequency, float seconds,
                                                 const Synth& synth) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = checkedRate(synth.sampleRate, name);
  clip->name = std::move(name);
  double phase = 0;
  appendNote(clip->samples, frequency, seconds, synth, clip->sampleRate, phase);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::noise(std::string name, float seconds, const Synth& synth,
                                                  uint32_t seed) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = checkedRate(synth.sampleRate, name);
  clip->name = std::move(name);
  const size_t n = sampleCount(seconds, clip->sampleRate);
  const float volume = math::clamp01(synth.volume);
  // A zero state would stay zero through the shifts and xors, so seed 0 gets a substitute.
  uint32_t x = seed ? seed : 0x9e3779b9u;
  clip->samples.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    const float white = static_cast<float>(x) / 2147483648.0f - 1.0f;
    clip->samples.push_back(white * volume * envelope(i, n, clip->sampleRate, synth));
  }
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::melody(std::string name, const std::vector<Note>& notes,
                                                   const Synth& synth) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = checkedRate(synth.sampleRate, name);
  clip->name = std::move(name);
  double phase = 0;
  for (const Note& note : notes)
    appendNote(clip->samples, note.frequency, note.seconds, synth, clip->sampleRate, phase);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::silence(std::string name, float seconds, int sampleRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = checkedRate(sampleRate, name);
  clip->name = std::move(name);
  clip->samples.assign(sampleCount(seconds, clip->sampleRate), 0.0f);
  return clip;
}

}  // namespace eng
