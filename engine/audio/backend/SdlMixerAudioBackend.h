#pragma once
// Sound through SDL2_mixer: every voice and one-shot on a mixer channel, clips converted from
// their synthesized samples once and cached. open() fails (with the reason) when no audio device
// opens; the caller then keeps the null backend.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {

std::unique_ptr<AudioBackend> openSdlMixerAudioBackend(std::string& error);

}  // namespace eng
