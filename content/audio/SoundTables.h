#pragma once
// The game's music and sound-effect tables, synthesized in code (the game ships no sound files).
// Every clip is deferred: its samples are made the first time a backend asks for them, so a run
// with the null backend synthesizes nothing.
//
// Music: group 0 holds the menu themes; the main menu and the transition scene each pick one of
// its clips at random. The themes loop seamlessly and play at the group's factor of 1, so the
// music level is the player's music setting itself.
//
// Effects, by name (each entry holds one or more short clips; one is picked at random):
//   "buttonClick"    the click of every menu and HUD button
//   "backClick"      back and close buttons
//   "swoosh"         browsing (next / previous vehicle)
//   "coins"          coins granted
//   "levelComplete"  a level won
//   "levelFailed"    a level lost
namespace gb {
class soundManager;
}

namespace content {

namespace sfx {
inline constexpr const char* kButtonClick = "buttonClick";
inline constexpr const char* kBackClick = "backClick";
inline constexpr const char* kSwoosh = "swoosh";
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kLevelComplete = "levelComplete";
inline constexpr const char* kLevelFailed = "levelFailed";
}  // namespace sfx

// Replaces the manager's music and effect tables with the game's. The clips are made once per
// process and shared by every later call.
void fillSoundTables(gb::soundManager& manager);

}  // namespace content
