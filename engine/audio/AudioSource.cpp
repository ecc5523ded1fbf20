/*
 * Turns a component's calls into commands for one mixer voice. Joining the AudioSystem in awake()
 * yields the voice; before that and after onDestroy() system_ is null, so the setters merely store
 * their values, and play() hands the gain, pitch and loop over together. userPaused_ records a
 * pause() made on this source; play, stop, unPause and a change of clip clear it.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace eng {
namespace {
// NaN becomes lo, so setVolume(NaN) stores 0.
float held(float v, float lo, float hi) { return std::isnan(v) ? lo : math::clamp(v, lo, hi); }
}  // namespace

void AudioSource::awake() {
  system_ = &Runtime::current().system<AudioSystem>();
  voice_ = system_->join(this);
}

void AudioSource::onEnable() {
  const bool first = !enabledOnce_;
  // Set even when nothing is played, so a clip assigned after the first enable waits for an
  // explicit play().
  enabledOnce_ = true;
  if (first && playOnAwake && clip_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
  if (!system_) return;
  system_->leave(this);
  system_ = nullptr;
}

bool AudioSource::usable(const char* what) const {
  if (!system_ || !isActiveAndEnabled()) {
    Log::write(std::string("AudioSource on '") + gameObject().path() + "' cannot " + what +
               ": it is disabled or its object is inactive");
    return false;
  }
  return true;
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  if (system_) system_->backend().stop(voice_);
  userPaused_ = false;
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
  // Stored first, because gainOf works the gain out from the source's volume and mute.
  volume_ = held(volume, 0, 1);
  if (system_) system_->backend().setGain(voice_, system_->gainOf(*this));
}

void AudioSource::setPitch(float pitch) {
  pitch_ = held(pitch, 0, 3);
  if (system_) system_->backend().setPitch(voice_, pitch_);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (system_) system_->backend().setLoop(voice_, loop_);
}

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  if (system_) system_->backend().setGain(voice_, system_->gainOf(*this));
}

void AudioSource::play() {
  if (!usable("play")) return;
  if (!clip_) {
    Log::write("AudioSource on '" + gameObject().path() + "' has no clip to play");
    return;
  }
  userPaused_ = false;
  // Must come before the backend's play(), which leaves the paused flag alone: a voice still
  // paused would start frozen.
  system_->applyPause(*this);
  system_->backend().play(voice_, clip_, VoiceParams{system_->gainOf(*this), pitch_, loop_}, 0);
}

void AudioSource::stop() {
  userPaused_ = false;
  if (!system_) return;
  system_->backend().stop(voice_);
  system_->applyPause(*this);
}

void AudioSource::pause() {
  if (!system_ || userPaused_ || !isPlaying()) return;
  userPaused_ = true;
  system_->applyPause(*this);
}

void AudioSource::unPause() {
  if (!system_ || !userPaused_) return;
  userPaused_ = false;
  system_->applyPause(*this);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!usable("play a one-shot")) return;
  if (!clip) {
    Log::write("AudioSource on '" + gameObject().path() + "' was given no clip to play once");
    return;
  }
  // With a source gain of 0.5, a volumeScale of 0.5 gives 0.25, and a scale of 2 is held to 1 and
  // gives 0.5.
  const float gain = held(system_->gainOf(*this) * held(volumeScale, 0, 1), 0, 1);
  system_->backend().playOneShot(voice_, std::move(clip), gain, pitch_);
}

bool AudioSource::isPlaying() const {
  // The backend counts a paused clip as playing, so the source's own pause has to be tested here.
  return system_ && !userPaused_ && system_->backend().query(voice_).playing;
}

float AudioSource::time() const {
  return system_ ? static_cast<float>(system_->backend().query(voice_).time) : 0.0f;
}

void AudioSource::setTime(float seconds) {
  if (system_) system_->backend().seek(voice_, std::isnan(seconds) ? 0.0 : seconds);
}

}  // namespace eng
