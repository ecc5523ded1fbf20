#pragma once
// A sound emitter on a scene object: one clip at a time, plus one-shots mixed beside it.
//
// Contract:
//  - The source joins the AudioSystem in awake() and leaves it when destroyed (playback and
//    one-shots end then). Disabling the source or deactivating its object stops it.
//  - playOnAwake: the clip starts when the source is enabled the first time (awake, then
//    onEnable); later enables do not replay it.
//  - play()/playOneShot() need the source active and enabled; otherwise they log and do nothing.
//  - isPlaying() is true from play() until stop(), pause(), the clip's end (not looping), or
//    the source being disabled. The global pause (AudioSystem::setPaused) freezes playback but
//    leaves isPlaying() true; a source with ignoreListenerPause keeps playing through it.
//  - time() is seconds into the clip while playing or paused, else 0.
//  - Volume is held within 0..1, pitch within 0..3.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace eng {

struct AudioClip;
class AudioSystem;

class AudioSource final : public Component {
 public:
  bool playOnAwake = true;
  bool ignoreListenerPause = false;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // A new clip stops the one that plays.
  void setClip(std::shared_ptr<const AudioClip> clip);
  float volume() const { return volume_; }
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  bool mute() const { return mute_; }
  void setMute(bool mute);

  // From the start of the clip (also when paused or already playing).
  void play();
  void stop();
  void pause();
  void unPause();
  // Plays clip once beside the main clip at volume × volumeScale (held within 0..1); stop(),
  // pause() and the global pause act on it too.
  void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

  bool isPlaying() const;
  float time() const;
  // Moves playback to seconds into the clip (held within it); ignored when nothing plays.
  void setTime(float seconds);
  VoiceId voice() const { return voice_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioSystem;
  bool usable(const char* what) const;

  AudioSystem* system_ = nullptr;
  VoiceId voice_ = 0;
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool userPaused_ = false;
  bool enabledOnce_ = false;
};

}  // namespace eng
