#pragma once
// Constant: names and accessors of the alternate main menu's two stored on/off switches. The
// stored value is 1 or 0; what it means is decided by the alternate menu (1 is off).
#include <string>

namespace gb {

class Constant {
 public:
  // Key names, initialised once when the class is first used.
  static const std::string MenuMusic;  // "MenuMusic"
  static const std::string Sound;      // "Sound"

  // Stores "MenuMusic" = 1 for true, 0 for false.
  static void SetMusicStatus(bool status);
  // True when stored "MenuMusic" (default 0) is 1.
  static bool GetMusicStatus();
  // Stores "Sound" = 1 for true, 0 for false.
  static void SetSoundStatus(bool status);
  // True when stored "Sound" (default 0) is 1.
  static bool GetSoundStatus();
};

}  // namespace gb
