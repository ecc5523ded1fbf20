#pragma once
// The headless mixer: no sound is made, but every voice keeps time. Each frame a playing,
// unpaused voice advances by the unscaled frame time × its pitch; at the clip's end a looping
// voice wraps round and any other stops (time back to 0). One-shots advance the same way and
// end at their clip's end. Gains are recorded, not applied.
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class NullAudioBackend final : public AudioBackend {
 public:
  void play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
            double from) override;
  void stop(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void setGain(VoiceId voice, float gain) override;
  void setPitch(VoiceId voice, float pitch) override;
  void setLoop(VoiceId voice, bool loop) override;
  void seek(VoiceId voice, double seconds) override;
  VoiceState query(VoiceId voice) const override;
  void playOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip, float gain, float pitch) override;
  int oneShotsPlaying(VoiceId owner) const override;
  void update(float unscaledDt) override;
  void stopAll() override;

  // The gain last given to the voice (tests check the multiplied-out value).
  float gain(VoiceId voice) const;
  bool paused(VoiceId voice) const;

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    double time = 0;
    bool playing = false;
    bool paused = false;
  };
  struct OneShot {
    VoiceId owner;
    std::shared_ptr<const AudioClip> clip;
    float gain, pitch;
    double time = 0;
  };
  std::map<VoiceId, Voice> voices_;
  std::vector<OneShot> oneShots_;
};

}  // namespace eng
