#pragma once
// Audio of one run: the registry of clips by name, the sources of the loaded scenes, the global
// pause and master volume, and the backend that mixes (null by default: keeps time, makes no
// sound). Game code reaches it with Runtime::current().system<AudioSystem>() or the
// AudioListener facade.
//
// Frame contract: at the start of every frame (beginFrame) the backend advances by the frame's
// unscaled time, so playback keeps going while the game's time scale is near 0.
// Restart contract: reset() ends all playback and clears the global pause and master volume;
// the clip registry is kept, like the scenes registered at start-up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/System.h"

namespace eng {

struct AudioClip;
class AudioSource;

class AudioSystem final : public System {
 public:
  AudioSystem();
  ~AudioSystem() override;

  // Stops everything on the old backend; sources start afresh on the new one.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  // Replaces a clip of the same name. A null clip or an empty name is logged and ignored.
  void addClip(std::shared_ptr<const AudioClip> clip);
  // nullptr, with a log line, when no clip has that name.
  std::shared_ptr<const AudioClip> clip(std::string_view name) const;
  bool hasClip(std::string_view name) const;

  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // Held within 0..1; multiplies every source's volume.
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }

  const std::vector<AudioSource*>& sources() const { return sources_; }

  void beginFrame() override;
  void reset() override;

 private:
  friend class AudioSource;
  VoiceId join(AudioSource* source);
  void leave(AudioSource* source);
  float gainOf(const AudioSource& source) const;
  bool frozen(const AudioSource& source) const;
  // Sends the source's paused state (its own pause or the global one) to the backend.
  void applyPause(const AudioSource& source);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<std::shared_ptr<const AudioClip>> clips_;
  std::vector<AudioSource*> sources_;
  VoiceId nextVoice_ = 1;
  bool paused_ = false;
  float masterVolume_ = 1;
};

// The listener's global settings, over the current runtime's AudioSystem.
struct AudioListener {
  static bool pause();
  static void setPause(bool paused);
  static float volume();
  static void setVolume(float volume);
};

}  // namespace eng
