/*
 * Simulates playback as bookkeeping: a map holds one record per voice and a list holds the
 * one-shots, each tied to an owner voice. The control calls only edit these records; time moves in
 * update alone, so query gives the same answer until the next update, play, seek or stop. A
 * voice's paused flag also freezes the one-shots it owns.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace eng {

void NullAudioBackend::play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                            double from) {
  Voice& v = voices_[voice];
  v.clip = std::move(clip);
  v.params = params;
  // A playing voice must have a clip of positive length: update and seek use the clip unchecked,
  // and update divides by its length. The paused flag is left alone, so a voice paused beforehand
  // holds at its start.
  v.playing = v.clip && v.clip->length() > 0;
  v.time = v.playing ? std::clamp(from, 0.0, static_cast<double>(v.clip->length())) : 0.0;
}

void NullAudioBackend::stop(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) {
    // The record stays, and with it the paused flag and gain.
    it->second.playing = false;
    it->second.time = 0;
  }
  std::erase_if(oneShots_, [voice](const OneShot& s) { return s.owner == voice; });
}

// Indexing creates a missing record, so a pause sent before the first play is remembered.
void NullAudioBackend::pause(VoiceId voice) { voices_[voice].paused = true; }
void NullAudioBackend::resume(VoiceId voice) { voices_[voice].paused = false; }
void NullAudioBackend::setGain(VoiceId voice, float gain) { voices_[voice].params.gain = gain; }
void NullAudioBackend::setPitch(VoiceId voice, float pitch) { voices_[voice].params.pitch = pitch; }
void NullAudioBackend::setLoop(VoiceId voice, bool loop) { voices_[voice].params.loop = loop; }

void NullAudioBackend::seek(VoiceId voice, double seconds) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.playing) return;
  it->second.time = std::clamp(seconds, 0.0, static_cast<double>(it->second.clip->length()));
}

VoiceState NullAudioBackend::query(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return {};
  return {it->second.playing, it->second.playing ? it->second.time : 0.0};
}

void NullAudioBackend::playOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip, float gain,
                                   float pitch) {
  if (!clip || clip->length() <= 0) return;
  voices_[owner];  // the owner's paused flag governs the one-shot
  oneShots_.push_back(OneShot{owner, std::move(clip), gain, pitch, 0});
}

int NullAudioBackend::oneShotsPlaying(VoiceId owner) const {
  return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                        [owner](const OneShot& s) { return s.owner == owner; }));
}

void NullAudioBackend::update(float unscaledDt) {
  for (auto& [id, v] : voices_) {
    if (!v.playing || v.paused) continue;
    const double length = v.clip->length();
    v.time += static_cast<double>(unscaledDt) * v.params.pitch;
    // Reaching the length exactly counts as the end.
    if (v.time < length) continue;
    if (v.params.loop) {
      // Keeps the overshoot so loops do not drift: a 2 s clip at 1.9 s, advanced by 0.3 s, goes on
      // from 0.2 s.
      v.time = std::fmod(v.time, length);
    } else {
      v.playing = false;
      v.time = 0;
    }
  }
  std::erase_if(oneShots_, [&](OneShot& s) {
    // The owner's record exists here, since playOneShot made it and only stopAll removes records,
    // along with the one-shots.
    if (voices_[s.owner].paused) return false;
    s.time += static_cast<double>(unscaledDt) * s.pitch;
    return s.time >= s.clip->length();
  });
}

void NullAudioBackend::stopAll() {
  // Paused flags and gains go too, so a voice used again starts from defaults.
  voices_.clear();
  oneShots_.clear();
}

float NullAudioBackend::gain(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0f : it->second.params.gain;
}

bool NullAudioBackend::paused(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

}  // namespace eng
