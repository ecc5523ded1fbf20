#pragma once
// soundManager: the game's one long-lived sound component. It owns a music source (set in the
// scene) and five effect sources it creates itself, keeps the music and effect clip tables, applies
// the stored "MusicVolume" and "GameVolume" settings, and ducks the music while an effect plays.
//
// Lifecycle: in awake() the first manager of the run becomes `instance` and survives every scene
// load; a later one asks for its own object to be destroyed (removed at the end of that frame) and
// never becomes `instance`. Callers test `instance` for none before use.
//
// Ducking: each effect starts a sequence that sets `soundIntensityDown`, waits the clip's length in
// scaled time, then sets `soundIntensityUp`. Every frame update() steps the music source's volume
// by a fixed amount per frame (up 0.03, down 0.05) until the target (defaultMusicVolume ×
// musicVolumeCurrentClip, or the cap of 1) or the low level; rising wins over sinking; nothing moves while
// stored "MusicVolume" is 0.03 or less. While the time scale is near 0 a pending rise is held back.
//
// Bad data (no music source, a missing clip, an effect entry without clips, a missing slider) is
// logged and the call does nothing. Main thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Sequence.h"

namespace eng {
struct AudioClip;
class AudioSource;
class UiSlider;
}  // namespace eng

namespace gb {

using ClipPtr = std::shared_ptr<const eng::AudioClip>;

// A music table: the main menu and the transition scene pick one of the first entry's clips.
struct backgroundMusicClipsData {
  std::vector<ClipPtr> clips;
  float maxVolum = 1.0f;  // volume factor of these clips
};

// A named effect; several entries may share a name (all of them play).
struct effectClipsData {
  std::string name;
  std::vector<ClipPtr> clips;  // at least one; an entry without clips plays nothing (logged)
  float maxVolum = 1.0f;       // volume factor of these clips
};

class soundManager : public eng::Component {
 public:
  static constexpr int kEffectSourceCount = 5;

  // The one live sound manager, or none.
  static inline eng::RunStatic<eng::Ref<soundManager>> instance;

  // ---- settings and state, in declaration order
  // Handed over by the main menu at its start; OnVolumeChange / OnMusicVolumeChange read the
  // current value of these (none: the change is logged and skipped).
  eng::Ref<eng::UiSlider> volumeSlider;
  eng::Ref<eng::UiSlider> musicSlider;
  std::vector<backgroundMusicClipsData> backgroundMusicClips;
  std::vector<effectClipsData> effectClips;
  eng::Ref<eng::AudioSource> musicSource;
  // Created in awake() as children "EffectSource_0".."EffectSource_4", used in rotation.
  std::array<eng::Ref<eng::AudioSource>, kEffectSourceCount> effectSources;
  float defaultMusicVolume = 1.0f;
  float defaultvolume = 1.0f;
  float musicVolumeLowIntensity = 0.2f;
  int effectSourceNumber = 0;
  float musicVolumeCurrentClip = 0.0f;
  bool soundIntensityUp = false;
  bool soundIntensityDown = false;

  void awake() override;
  void update() override;

  // Plays one random clip of every entry named `name` (exact, case-sensitive) with that entry's
  // maxVolum; logs "no sfx found with name: " + name when no entry has the name.
  void playEffectSound(const std::string& name);
  // Plays clip once on the next effect source at defaultvolume × volume (cutting off what that
  // source still played) and starts a duck for the clip's length.
  void playEffectSound(const ClipPtr& clip, float volume);
  // Replaces the music with clip at defaultMusicVolume × volume; defaultMusicVolume becomes the
  // level the music starts at.
  void playMusicSound(ClipPtr clip, float volume);
  void stopMusicSound();
  void StopAllSoundEffects();
  // Stores the effect-volume slider's value as "GameVolume"; the next effect uses it.
  void OnVolumeChange();
  // Stores the music slider's value as "MusicVolume" and applies it to the music at once.
  void OnMusicVolumeChange();

 private:
  eng::Sequence duck(float seconds);
};

}  // namespace gb
