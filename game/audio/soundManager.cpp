/*
 * Plays effects on a ring of five sources and lowers the music beneath them. playEffectSound()
 * picks a clip, plays it and starts duck(), which does no more than set two flags around a wait;
 * update() reads those flags and moves the music volume. The stored settings are cached in
 * defaultMusicVolume and defaultvolume, which awake() fills and the slider handlers refresh, so
 * awake() has to run before a sound is requested.
 */
#include "game/audio/soundManager.h"

#include <cassert>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSlider.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {

namespace {
constexpr float kDuckThreshold = 0.03f;  // stored music volume at or below which nothing ducks
// At these steps a rise from 0.2 to 0.8 takes about 20 frames and the fall back about 12.
constexpr float kRiseStep = 0.03f;
constexpr float kSinkStep = 0.05f;
}  // namespace

void soundManager::awake() {
  if (!instance.get()) {
    instance = eng::Ref<soundManager>(this);
    eng::dontDestroyOnLoad(&gameObject());
  } else {
    eng::destroy(&gameObject());
  }

  for (int i = 0; i < kEffectSourceCount; ++i) {
    // DialogueBoxHandler takes this object's first child as the music source, so the music child
    // has to sit ahead of these.
    auto* object = eng::SceneObject::create("EffectSource_" + std::to_string(i), &gameObject());
    auto* source = object->addComponent<eng::AudioSource>();
    source->setLoop(false);
    source->playOnAwake = false;
    source->stop();
    effectSources[i] = eng::Ref<eng::AudioSource>(source);
  }

  defaultMusicVolume = keys::MusicVolume.get();
  defaultvolume = keys::GameVolume.get();
}

void soundManager::update() {
  // The flags are left as they are here, so a pending move goes on once the setting is raised.
  if (keys::MusicVolume.get() <= kDuckThreshold) return;
  if (!musicSource) return;
  if (soundIntensityUp) {
    musicSource->setVolume(musicSource->volume() + kRiseStep);
    // A target above the source's cap of 1 (a clip factor over 1) would hold the rise forever and
    // block every later duck: the cap ends the rise too.
    const float level = musicSource->volume();
    if (level >= defaultMusicVolume * musicVolumeCurrentClip || level >= 1.0f) soundIntensityUp = false;
  } else if (soundIntensityDown) {
    musicSource->setVolume(musicSource->volume() - kSinkStep);
    // The low level is absolute, not a share of the clip's volume: with 0.2, music at 0.22 steps
    // to 0.17 and stops there.
    if (musicSource->volume() <= musicVolumeLowIntensity) soundIntensityDown = false;
  }
}

void soundManager::playEffectSound(const std::string& name) {
  bool found = false;
  for (const effectClipsData& entry : effectClips) {
    if (entry.name != name) continue;
    found = true;
    if (entry.clips.empty()) {
      eng::Log::write("sfx entry without clips: " + name);
      continue;
    }
    // The index relies on range() excluding its upper bound: three clips give 0 to 2.
    int index = eng::Random::range(0, static_cast<int>(entry.clips.size()));
    playEffectSound(entry.clips[index], entry.maxVolum);
  }
  if (!found) eng::Log::write("no sfx found with name: " + name);
}

void soundManager::playEffectSound(const ClipPtr& clip, float volume) {
  if (!clip) {
    eng::Log::write("soundManager: effect without a clip, nothing played");
    return;
  }
  // The field is public, so other code can change it; it must stay within 0 to 4.
  assert(effectSourceNumber >= 0 && effectSourceNumber < kEffectSourceCount &&
         "effectSourceNumber must index one of the five effect sources");
  eng::AudioSource* source = effectSources[effectSourceNumber].get();
  if (source) {
    source->stop();
    source->setVolume(defaultvolume * volume);
    source->setClip(clip);
    source->play();
  } else {
    eng::Log::write("soundManager: effect source " + std::to_string(effectSourceNumber) + " is missing");
  }
  // The duck and the rotation go ahead even when the source is missing, so one lost source does
  // not hold up the ring.
  startSequence(duck(clip->length()));
  // After 4 comes 0, so the sixth effect cuts into the source of the first.
  effectSourceNumber = effectSourceNumber == kEffectSourceCount - 1 ? 0 : effectSourceNumber + 1;
}

// Overlapping effects share the two flags, so the first wait to end starts the rise.
eng::Sequence soundManager::duck(float seconds) {
  soundIntensityDown = true;
  co_await eng::WaitSeconds{seconds};
  soundIntensityUp = true;
}

void soundManager::playMusicSound(ClipPtr clip, float volume) {
  if (!musicSource) {
    eng::Log::write("soundManager: no music source, music not played");
    return;
  }
  musicSource->stop();
  musicSource->setClip(std::move(clip));
  musicVolumeCurrentClip = volume;
  musicSource->setVolume(defaultMusicVolume * volume);
  defaultMusicVolume = musicSource->volume();
  musicSource->play();
}

void soundManager::stopMusicSound() {
  if (musicSource) musicSource->stop();
}

void soundManager::StopAllSoundEffects() {
  for (const auto& source : effectSources)
    if (source) source->stop();
}

void soundManager::OnVolumeChange() {
  if (!volumeSlider) {
    eng::Log::write("soundManager: no effect-volume slider, volume unchanged");
    return;
  }
  keys::GameVolume.set(volumeSlider->value());
  defaultvolume = keys::GameVolume.get();
}

void soundManager::OnMusicVolumeChange() {
  if (!musicSlider) {
    eng::Log::write("soundManager: no music slider, music volume unchanged");
    return;
  }
  keys::MusicVolume.set(musicSlider->value());
  defaultMusicVolume = keys::MusicVolume.get();
  // This sets the full level even during a duck; if soundIntensityDown is still set, update()
  // lowers it again from there.
  if (musicSource) musicSource->setVolume(defaultMusicVolume * musicVolumeCurrentClip);
}

}  // namespace gb
