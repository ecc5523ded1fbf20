/*
 * Flips a stored volume between silent and full, passes the new value to the sound manager if
 * there is one, and redraws the switch. The stored value is the only state, so isOn() reads it
 * afresh each time.
 */
#include "content/gameplay/SoundToggle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/audio/soundManager.h"
#include "game/state/PlayerPrefsKeys.h"

namespace content {
namespace {
constexpr float kSilent = 0.03f;  // at or below: off (the sound manager's own threshold)
}

bool SoundToggle::isOn() const {
  const float v = music ? gb::keys::MusicVolume.get() : gb::keys::GameVolume.get();
  return v > kSilent;
}

void SoundToggle::Toggle() {
  // A volume in between is not remembered: 0.5 counts as on, goes to 0, and comes back as 1.
  const float value = isOn() ? 0.0f : 1.0f;
  (music ? gb::keys::MusicVolume : gb::keys::GameVolume).set(value);
  if (gb::soundManager* manager = gb::soundManager::instance.get().get()) {
    if (music) {
      manager->defaultMusicVolume = value;
      // Scaled by the current clip's own level, so a clip set to 0.6 returns at 0.6.
      if (manager->musicSource) manager->musicSource->setVolume(value * manager->musicVolumeCurrentClip);
    } else {
      manager->defaultvolume = value;
    }
  }
  refresh();
}

void SoundToggle::onEnable() { refresh(); }

void SoundToggle::refresh() {
  const bool on = isOn();
  if (label) label->text = caption + (on ? ": ON" : ": OFF");
  if (auto* image = gameObject().getComponent<eng::UiImage>()) image->color = on ? onColor : offColor;
}

}  // namespace content
