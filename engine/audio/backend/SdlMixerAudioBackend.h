#pragma once
// Sound through SDL2_mixer: every voice and one-shot on a mixer channel, clips converted from
// their synthesized samples once and cached. The SDL_mixer library is loaded by the first open(),
// so a process that never opens one never loads it. open() fails (with the reason) when the
// library cannot be loaded or no audio device opens; the caller then keeps the null backend.
//
// What a caller may rely on beyond the AudioBackend contract:
//  - One backend at a time: the mixer's device is process-wide, so a second open() while one
//    lives fails with a reason. Destroying the backend halts every channel and closes the device.
//  - Time is the null backend's: query() advances with update()'s unscaled time × pitch (the
//    pitch as heard, see below, so time and sound agree) and a pause freezes it. A non-looping
//    voice also ends as soon as its channel has finished (collected in update(), never from the
//    audio thread).
//  - A voice or one-shot started while paused holds no channel until resume(), then sounds from
//    its time; one paused while sounding keeps its channel, paused.
//  - Pitch below 0.05 keeps time but sounds nothing; pitch is heard in steps of 1/200.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {

std::unique_ptr<AudioBackend> openSdlMixerAudioBackend(std::string& error);

// The open device and how busy it is; all zeros while no backend is open. soundingChannels
// counts mixer channels still playing (paused ones too), which includes the tail of a clip whose
// voice time has already passed its end. cachedChunks counts the conversions the cache holds
// (one per clip and pitch step; update() trims it). For tests and diagnostics; main thread only.
struct SdlMixerStatus {
  int frequency = 0;
  int channels = 0;  // interleaved output channels (2: stereo)
  int allocatedChannels = 0;
  int soundingChannels = 0;
  int cachedChunks = 0;
};
SdlMixerStatus sdlMixerStatus();

}  // namespace eng
