#include "content/audio/SoundTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/audio/soundManager.h"

namespace content {
namespace {

using eng::AudioClip;
using eng::Synth;
using eng::Wave;
using Note = AudioClip::Note;

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz); below 0 is a rest.
float pitch(int midi) {
  return midi < 0 ? 0.0f : 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

constexpr int R = -1;  // a rest

// Notes from (midi, beats) pairs at a tempo.
std::vector<Note> notes(const std::vector<std::pair<int, float>>& score, float bpm) {
  const float beat = 60.0f / bpm;
  std::vector<Note> out;
  out.reserve(score.size());
  for (const auto& [midi, beats] : score) out.push_back({pitch(midi), beats * beat});
  return out;
}

// The voices summed sample by sample (all at one sample rate), held within -1..1.
gb::ClipPtr mix(std::string name, const std::vector<gb::ClipPtr>& voices) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = voices.empty() ? 22050 : voices.front()->sampleRate;
  size_t n = 0;
  for (const auto& v : voices) n = std::max(n, v->samples.size());
  clip->samples.assign(n, 0.0f);
  for (const auto& v : voices)
    for (size_t i = 0; i < v->samples.size(); ++i) clip->samples[i] += v->samples[i];
  for (float& s : clip->samples) s = std::clamp(s, -1.0f, 1.0f);
  return clip;
}

// The clips below are deferred: each is synthesized the first time a backend asks for its samples,
// so a run with the null backend synthesizes none of them.
gb::ClipPtr lazyTone(const std::string& name, float frequency, float seconds, Synth synth) {
  const size_t frames = AudioClip::frameCount(seconds, synth.sampleRate);
  return AudioClip::deferred(name, synth.sampleRate, frames,
                             [=] { return AudioClip::tone(name, frequency, seconds, synth); });
}

gb::ClipPtr lazyNoise(const std::string& name, float seconds, Synth synth, uint32_t seed) {
  const size_t frames = AudioClip::frameCount(seconds, synth.sampleRate);
  return AudioClip::deferred(name, synth.sampleRate, frames,
                             [=] { return AudioClip::noise(name, seconds, synth, seed); });
}

gb::ClipPtr lazyMelody(const std::string& name, const std::vector<Note>& score, Synth synth) {
  const size_t frames = AudioClip::frameCount(score, synth.sampleRate);
  return AudioClip::deferred(name, synth.sampleRate, frames,
                             [=] { return AudioClip::melody(name, score, synth); });
}

// One voice of a theme: its melody clip's name, notes and sound.
struct Voice {
  std::string name;
  std::vector<Note> score;
  Synth synth;
};

// The voices' melodies mixed (see mix), made when first asked for.
gb::ClipPtr lazyMix(const std::string& name, const std::vector<Voice>& voices) {
  size_t frames = 0;
  for (const Voice& v : voices) frames = std::max(frames, AudioClip::frameCount(v.score, v.synth.sampleRate));
  const int rate = voices.empty() ? 22050 : voices.front().synth.sampleRate;
  return AudioClip::deferred(name, rate, frames, [name, voices] {
    std::vector<gb::ClipPtr> made;
    made.reserve(voices.size());
    for (const Voice& v : voices) made.push_back(AudioClip::melody(v.name, v.score, v.synth));
    return mix(name, made);
  });
}

// A bass line of eighth notes alternating each bar's root and its octave.
std::vector<std::pair<int, float>> octaveBass(const std::vector<int>& roots) {
  std::vector<std::pair<int, float>> out;
  for (int root : roots)
    for (int i = 0; i < 8; ++i) out.push_back({i % 2 == 0 ? root : root + 12, 0.5f});
  return out;
}

// "Drive": an upbeat C - Am - F - G theme, 8 bars at 132 bpm.
gb::ClipPtr driveTheme() {
  constexpr float kBpm = 132;
  const std::vector<std::pair<int, float>> lead = {
      {67, .5f},  {72, .5f}, {76, .5f}, {79, .5f}, {76, 1},   {72, 1},             // C
      {69, .5f},  {72, .5f}, {76, .5f}, {81, .5f}, {79, 1},   {76, 1},             // Am
      {65, .5f},  {69, .5f}, {72, .5f}, {77, .5f}, {76, .5f}, {77, .5f}, {81, 1},  // F
      {79, 1.5f}, {77, .5f}, {76, .5f}, {74, .5f}, {71, 1},                        // G
      {67, .5f},  {72, .5f}, {76, .5f}, {79, .5f}, {76, 1},   {72, 1},             // C
      {69, .5f},  {72, .5f}, {76, .5f}, {81, .5f}, {79, 1},   {76, 1},             // Am
      {77, .5f},  {76, .5f}, {74, .5f}, {72, .5f}, {69, 1},   {72, 1},             // F
      {74, .5f},  {76, .5f}, {74, .5f}, {71, .5f}, {72, 2},                        // G - C
  };
  Synth leadVoice{.wave = Wave::Triangle, .volume = 0.22f, .attack = 0.01f, .release = 0.05f};
  Synth bassVoice{.wave = Wave::Square, .volume = 0.07f, .attack = 0.005f, .release = 0.04f};
  return lazyMix("music_drive",
                 {{"drive_lead", notes(lead, kBpm), leadVoice},
                  {"drive_bass", notes(octaveBass({48, 45, 41, 43, 48, 45, 41, 43}), kBpm), bassVoice}});
}

// "Cruise": a calmer Am - F - C - G theme, 8 bars at 96 bpm, with a soft arpeggio.
gb::ClipPtr cruiseTheme() {
  constexpr float kBpm = 96;
  const std::vector<std::pair<int, float>> lead = {
      {69, 1}, {72, 1}, {76, 2},           // Am
      {77, 1}, {76, 1}, {72, 2},           // F
      {67, 1}, {72, 1}, {76, 1}, {74, 1},  // C
      {74, 3}, {71, 1},                    // G
      {69, 1}, {72, 1}, {76, 1}, {81, 1},  // Am
      {79, 1}, {77, 1}, {76, 1}, {72, 1},  // F
      {76, 1}, {74, 1}, {72, 1}, {76, 1},  // C
      {74, 4},                             // G
  };
  // Each bar's chord broken into eighths: root, fifth, octave, tenth and back.
  const std::vector<std::vector<int>> chords = {
      {57, 64, 69, 72}, {53, 60, 65, 69}, {48, 55, 60, 64}, {55, 62, 67, 71}};
  std::vector<std::pair<int, float>> arpeggio;
  for (int bar = 0; bar < 8; ++bar) {
    const auto& c = chords[bar % 4];
    for (int i : {0, 1, 2, 3, 2, 1, 2, 1}) arpeggio.push_back({c[i], 0.5f});
  }
  std::vector<std::pair<int, float>> bass;
  for (int bar = 0; bar < 8; ++bar) {
    const int root = chords[bar % 4][0] - 12;
    bass.push_back({root, 2});
    bass.push_back({root + 7, 2});
  }
  Synth leadVoice{.wave = Wave::Sine, .volume = 0.26f, .attack = 0.02f, .release = 0.12f};
  Synth arpVoice{.wave = Wave::Triangle, .volume = 0.08f, .attack = 0.005f, .release = 0.08f};
  Synth bassVoice{.wave = Wave::Triangle, .volume = 0.16f, .attack = 0.02f, .release = 0.1f};
  return lazyMix("music_cruise", {{"cruise_lead", notes(lead, kBpm), leadVoice},
                                  {"cruise_arp", notes(arpeggio, kBpm), arpVoice},
                                  {"cruise_bass", notes(bass, kBpm), bassVoice}});
}

struct Tables {
  std::vector<gb::backgroundMusicClipsData> music;
  std::vector<gb::effectClipsData> effects;
};

Tables makeTables() {
  Tables t;
  t.music.push_back({{driveTheme(), cruiseTheme()}, 1.0f});

  const Synth click{
      .wave = Wave::Square, .volume = 0.18f, .attack = 0.002f, .release = 0.03f, .slideTo = 760};
  Synth clickHigh = click;
  clickHigh.slideTo = 900;
  t.effects.push_back({sfx::kButtonClick,
                       {lazyTone("click_a", 1150, 0.05f, click), lazyTone("click_b", 1320, 0.05f, clickHigh)},
                       0.9f});

  const Synth back{
      .wave = Wave::Triangle, .volume = 0.35f, .attack = 0.002f, .release = 0.04f, .slideTo = 480};
  t.effects.push_back({sfx::kBackClick, {lazyTone("back", 880, 0.09f, back)}, 0.9f});

  const Synth swoosh{.volume = 0.12f, .attack = 0.07f, .release = 0.12f};
  t.effects.push_back({sfx::kSwoosh, {lazyNoise("swoosh", 0.2f, swoosh, 7)}, 0.8f});

  const Synth coin{.wave = Wave::Square, .volume = 0.14f, .attack = 0.002f, .release = 0.06f};
  t.effects.push_back({sfx::kCoins, {lazyMelody("coins", notes({{83, .25f}, {88, .75f}}, 150), coin)}, 0.9f});

  const Synth fanfare{.wave = Wave::Triangle, .volume = 0.32f, .attack = 0.005f, .release = 0.05f};
  t.effects.push_back(
      {sfx::kLevelComplete,
       {lazyMelody("level_complete",
                   notes({{72, .5f}, {76, .5f}, {79, .5f}, {84, .75f}, {R, .25f}, {79, .5f}, {84, 2}}, 160),
                   fanfare)},
       0.9f});

  const Synth sad{.wave = Wave::Saw, .volume = 0.14f, .attack = 0.01f, .release = 0.08f};
  t.effects.push_back({sfx::kLevelFailed,
                       {lazyMelody("level_failed", notes({{67, 1}, {66, 1}, {65, 1}, {64, 3}}, 140), sad)},
                       0.9f});
  return t;
}

}  // namespace

void fillSoundTables(gb::soundManager& manager) {
  static const Tables tables = makeTables();
  manager.backgroundMusicClips = tables.music;
  manager.effectClips = tables.effects;
}

}  // namespace content
