#include "game/audio/Constant.h"

#include "engine/prefs/Prefs.h"
#include "game/state/PlayerPrefsKeys.h"

namespace gb {

const std::string Constant::MenuMusic{keys::kMenuMusic};
const std::string Constant::Sound{keys::kSound};

void Constant::SetMusicStatus(bool status) { eng::Prefs::setInt(MenuMusic, status ? 1 : 0); }

bool Constant::GetMusicStatus() { return eng::Prefs::getInt(MenuMusic, keys::kMenuMusicDefault) == 1; }

void Constant::SetSoundStatus(bool status) { eng::Prefs::setInt(Sound, status ? 1 : 0); }

bool Constant::GetSoundStatus() { return eng::Prefs::getInt(Sound, keys::kSoundDefault) == 1; }

}  // namespace gb
