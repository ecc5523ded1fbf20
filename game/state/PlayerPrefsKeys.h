#pragma once
// The keys of the stored preferences (eng::Prefs) and the default every read passes. This is the
// one table of them: no component spells a key of its own. Keys are case-sensitive and used
// exactly as written here, misspellings included ("FirtTime"). A constant is named "k" + the key
// with its first letter raised ("Tutorial_Done" is kTutorial_Done, a prefix "tROAS" is
// kTROASPrefix); its default is the same name + "Default". Every key is read with the type it is
// written with (int, float or string) and always with its default, so a value that was never
// written is recognised by that default; the game never tests for a key and never deletes one.
#include <string>
#include <string_view>

#include "engine/prefs/PrefKey.h"

namespace gb::keys {

// ---- game progress and settings

// int: the coin balance (1000 at the first start, never below 0).
inline constexpr std::string_view kCoins = "Coins";
inline constexpr int kCoinsDefault = 0;

// int: first-start marker of the main menu; 1 after the first-start grant.
inline constexpr std::string_view kFirtTime = "FirtTime";
inline constexpr int kFirtTimeDefault = 0;

// int: set to 1 together with "FirtTime"; the main panel's back action opens the exit panel
// only while it is 1.
inline constexpr std::string_view kWasFirstTime = "WasFirstTime";
inline constexpr int kWasFirstTimeDefault = 0;

// int: index of the chosen vehicle, 0 to the number of vehicles - 1 (vehicle 0 is always owned).
inline constexpr std::string_view kSelectedPlayer = "SelectedPlayer";
inline constexpr int kSelectedPlayerDefault = 0;

// int, per vehicle index (characterKey): 1 once that vehicle is owned. Vehicle 0's key is never read.
inline constexpr std::string_view kCharacterPrefix = "Character";
inline constexpr int kCharacterDefault = 0;

// int: the current episode, 1 to 3.
inline constexpr std::string_view kMode = "Mode";
inline constexpr int kModeDefault = 1;

// int, per episode (clearLevelsModeKey): 0-based index of the furthest open level, 0 to 4; it
// only grows.
inline constexpr std::string_view kClearLevelsMode0Prefix = "clearLevelsMode0";
inline constexpr int kClearLevelsMode0Default = 0;

// int: 0-based index of the level to play in the current episode, 0 to 4.
inline constexpr std::string_view kSelectedLevel = "selectedLevel";
inline constexpr int kSelectedLevelDefault = 0;

// float: music volume as set with the menu's music slider.
inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr float kMusicVolumeDefault = 1.0f;

// float: sound-effect volume as set with the menu's sound slider.
inline constexpr std::string_view kGameVolume = "GameVolume";
inline constexpr float kGameVolumeDefault = 1.0f;

// int: 1 once the fight tutorial has been completed.
inline constexpr std::string_view kTutorial_Done = "Tutorial_Done";
inline constexpr int kTutorial_DoneDefault = 0;

// int: 1 while the rate prompt may be shown; 0 once the user has rated (written with a flush).
inline constexpr std::string_view kRATE_KEY = "RATE_KEY";
inline constexpr int kRATE_KEYDefault = 1;

// int: 1 while the cross-promotion menu may be shown (nothing in the game writes it).
inline constexpr std::string_view kCP_Menu = "CP_Menu";
inline constexpr int kCP_MenuDefault = 1;

// string, per ad kind name (troasKey): ad revenue of that kind not yet reported, as a decimal
// number; back to "0" after each report.
inline constexpr std::string_view kTROASPrefix = "tROAS";
inline constexpr std::string_view kTROASDefault = "0";

// ---- alternate main menu and its transition scene (no other component touches these)

// int: first-start marker of the alternate menu; its first-start grant runs while this is 0.
inline constexpr std::string_view kFirstTime = "FirstTime";
inline constexpr int kFirstTimeDefault = 0;

// int: set to 1 by the alternate menu's first-start grant; never read, so it has no default.
inline constexpr std::string_view kFirstTimeCoins = "FirstTimeCoins";

// int: number of open levels in the alternate menu. Read with 1, except where the alternate
// menu compares it with its level count, which reads it with 0.
inline constexpr std::string_view kUnlockLevel = "unlockLevel";
inline constexpr int kUnlockLevelDefault = 1;
inline constexpr int kUnlockLevelDefaultForLevelCount = 0;

// int: level number chosen in the alternate menu; 5 selects the second gameplay scene.
inline constexpr std::string_view kSelected_level = "Selected_level";
inline constexpr int kSelected_levelDefault = 1;

// int: 1 when the alternate menu's music is switched off.
inline constexpr std::string_view kMenuMusic = "MenuMusic";
inline constexpr int kMenuMusicDefault = 0;

// int: state of the alternate menu's sound toggle, 0 or 1.
inline constexpr std::string_view kSound = "Sound";
inline constexpr int kSoundDefault = 0;

// ---- the same keys with their types and defaults: Coins.get(), Coins.set(500)

inline constexpr eng::PrefKey<int> Coins{kCoins, kCoinsDefault};
inline constexpr eng::PrefKey<int> FirtTime{kFirtTime, kFirtTimeDefault};
inline constexpr eng::PrefKey<int> WasFirstTime{kWasFirstTime, kWasFirstTimeDefault};
inline constexpr eng::PrefKey<int> SelectedPlayer{kSelectedPlayer, kSelectedPlayerDefault};
inline constexpr eng::PrefKey<int> Mode{kMode, kModeDefault};
inline constexpr eng::PrefKey<int> SelectedLevel{kSelectedLevel, kSelectedLevelDefault};
inline constexpr eng::PrefKey<float> MusicVolume{kMusicVolume, kMusicVolumeDefault};
inline constexpr eng::PrefKey<float> GameVolume{kGameVolume, kGameVolumeDefault};
inline constexpr eng::PrefKey<int> Tutorial_Done{kTutorial_Done, kTutorial_DoneDefault};
inline constexpr eng::PrefKey<int> RATE_KEY{kRATE_KEY, kRATE_KEYDefault};
inline constexpr eng::PrefKey<int> CP_Menu{kCP_Menu, kCP_MenuDefault};
inline constexpr eng::PrefKey<int> FirstTime{kFirstTime, kFirstTimeDefault};
inline constexpr eng::PrefKey<int> UnlockLevel{kUnlockLevel, kUnlockLevelDefault};
inline constexpr eng::PrefKey<int> Selected_level{kSelected_level, kSelected_levelDefault};
inline constexpr eng::PrefKey<int> MenuMusic{kMenuMusic, kMenuMusicDefault};
inline constexpr eng::PrefKey<int> Sound{kSound, kSoundDefault};

// ---- keys built from a prefix and a number or name: the prefix followed by the number in plain
// decimal (no leading zeros, no separator) or by the name as given.

// "Character" + vehicle index: characterKey(3) is "Character3".
std::string characterKey(int vehicleIndex);
// "clearLevelsMode0" + episode: clearLevelsModeKey(2) is "clearLevelsMode02".
std::string clearLevelsModeKey(int episode);
// "tROAS" + ad kind name (an ad type's or banner kind's value name): troasKey("INTERSTITIAL").
std::string troasKey(std::string_view adKindName);

}  // namespace gb::keys
