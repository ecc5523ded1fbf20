#pragma once
// What the AudioSystem asks of a mixer. Each AudioSource owns one voice (its main clip) and any
// number of one-shots mixed beside it; the system gives every gain already multiplied out
// (source volume × mute × master volume), so a backend applies gains as given.
//
// Contract a backend keeps:
//  - play() replaces whatever the voice played, from `from` seconds into the clip; the voice's
//    paused flag is left as it is (a paused voice starts frozen).
//  - pause()/resume() set the voice's paused flag; it freezes the voice and its one-shots.
//  - stop() ends the voice and its one-shots; stopping an unknown or idle voice does nothing.
//  - query() reports whether the main clip is still playing (paused counts as playing) and its
//    time in seconds; a clip that reached its end without looping is no longer playing, time 0.
//  - All calls come from the main thread.
#include <cstdint>
#include <memory>

namespace eng {

struct AudioClip;

using VoiceId = uint32_t;  // 0 is none; never reused within a run

struct VoiceParams {
  float gain = 1;   // 0..1
  float pitch = 1;  // playback rate, 0..3
  bool loop = false;
};

struct VoiceState {
  bool playing = false;
  double time = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual void play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                    double from) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void pause(VoiceId voice) = 0;
  virtual void resume(VoiceId voice) = 0;
  virtual void setGain(VoiceId voice, float gain) = 0;
  virtual void setPitch(VoiceId voice, float pitch) = 0;
  virtual void setLoop(VoiceId voice, bool loop) = 0;
  // Moves the playing clip to `seconds` (held within the clip); ignored when nothing plays.
  virtual void seek(VoiceId voice, double seconds) = 0;
  virtual VoiceState query(VoiceId voice) const = 0;

  // A clip played once beside the voice's main clip, at a fixed gain.
  virtual void playOneShot(VoiceId owner, std::shared_ptr<const AudioClip> clip, float gain, float pitch) = 0;
  virtual int oneShotsPlaying(VoiceId owner) const = 0;

  // Once a frame, at its start, with the frame's unscaled time. A device backend that mixes on
  // its own thread collects finished channels here; the null backend advances its clocks.
  virtual void update(float unscaledDt) = 0;
  // Ends every voice and one-shot (app restart, backend swap).
  virtual void stopAll() = 0;
};

}  // namespace eng
