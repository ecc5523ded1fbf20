/*
 * Keeps a list of live sources and a registry of clips, and turns the pause flags, mute and
 * volumes into plain pause, resume and gain calls on one backend. A source enters through join,
 * which gives it the voice id that names it in those calls, and departs through leave. Any change
 * to the global pause, master volume or backend is pushed again to every joined source, so the
 * backend holds results and not the settings behind them.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace eng {

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  // Sources are not owned here, so one that outlives the system must not keep a pointer to it.
  for (AudioSource* s : sources_) s->system_ = nullptr;
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  assert(backend && "setBackend needs a backend");
  backend_->stopAll();
  backend_ = std::move(backend);
  // The new backend knows none of these voices, so pause state and gain are sent again; clips that
  // were playing are not restarted.
  for (AudioSource* s : sources_) {
    s->userPaused_ = false;
    applyPause(*s);
    backend_->setGain(s->voice_, gainOf(*s));
  }
}

void AudioSystem::addClip(std::shared_ptr<const AudioClip> clip) {
  if (!clip || clip->name.empty()) {
    Log::write("An audio clip without a name was not added to the clip registry");
    return;
  }
  for (auto& c : clips_)
    if (c->name == clip->name) {
      c = std::move(clip);
      return;
    }
  clips_.push_back(std::move(clip));
}

std::shared_ptr<const AudioClip> AudioSystem::clip(std::string_view name) const {
  for (const auto& c : clips_)
    if (c->name == name) return c;
  Log::write("Audio clip '" + std::string(name) + "' not found");
  return nullptr;
}

bool AudioSystem::hasClip(std::string_view name) const {
  return std::any_of(clips_.begin(), clips_.end(), [&](const auto& c) { return c->name == name; });
}

void AudioSystem::setPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (AudioSource* s : sources_) applyPause(*s);
}

void AudioSystem::setMasterVolume(float volume) {
  // NaN is handled apart and gives silence; 1.5 is held to 1.
  masterVolume_ = std::isnan(volume) ? 0.0f : math::clamp01(volume);
  for (AudioSource* s : sources_) backend_->setGain(s->voice_, gainOf(*s));
}

float AudioSystem::gainOf(const AudioSource& source) const {
  // With volume 0.5 and master 0.5 the backend gets 0.25.
  return source.mute_ ? 0.0f : source.volume_ * masterVolume_;
}

bool AudioSystem::frozen(const AudioSource& source) const {
  // ignoreListenerPause exempts a source from the global pause only; its own pause still holds.
  return source.userPaused_ || (paused_ && !source.ignoreListenerPause);
}

void AudioSystem::applyPause(const AudioSource& source) {
  if (frozen(source))
    backend_->pause(source.voice_);
  else
    backend_->resume(source.voice_);
}

VoiceId AudioSystem::join(AudioSource* source) {
  sources_.push_back(source);
  // Ids only count up, even across reset(), so a late call with an old id cannot reach a newer
  // source.
  const VoiceId id = nextVoice_++;
  source->voice_ = id;
  applyPause(*source);
  backend_->setGain(id, gainOf(*source));
  return id;
}

void AudioSystem::leave(AudioSource* source) {
  // Stops the voice while its id is still at hand.
  backend_->stop(source->voice_);
  std::erase(sources_, source);
}

void AudioSystem::beginFrame() { backend_->update(Runtime::current().clock().unscaledDeltaTime); }

void AudioSystem::reset() {
  for (AudioSource* s : sources_) s->system_ = nullptr;  // none should be left after teardown
  sources_.clear();
  backend_->stopAll();
  paused_ = false;
  masterVolume_ = 1;
}

namespace {
AudioSystem& audio() { return Runtime::current().system<AudioSystem>(); }
}  // namespace

bool AudioListener::pause() { return audio().paused(); }
void AudioListener::setPause(bool paused) { audio().setPaused(paused); }
float AudioListener::volume() { return audio().masterVolume(); }
void AudioListener::setVolume(float volume) { audio().setMasterVolume(volume); }

}  // namespace eng
