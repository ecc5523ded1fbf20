/*
 * Translates two on/off switches between booleans and the integers of the preference store; no
 * copy is held here, so a getter sees the latest stored value.
 */
#include "game/audio/Constant.h"

#include "game/state/PlayerPrefsKeys.h"

namespace gb {

const std::string Constant::MenuMusic{keys::kMenuMusic};
const std::string Constant::Sound{keys::kSound};

void Constant::SetMusicStatus(bool status) { keys::MenuMusic.set(status ? 1 : 0); }

// A stored number other than 1 reads as false.
bool Constant::GetMusicStatus() { return keys::MenuMusic.get() == 1; }

void Constant::SetSoundStatus(bool status) { keys::Sound.set(status ? 1 : 0); }

bool Constant::GetSoundStatus() { return keys::Sound.get() == 1; }

}  // namespace gb
