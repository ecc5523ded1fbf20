/*
 * Checks which state outlives a restart and which does not. Values written through Prefs stay,
 * whereas the static flags return to their initial values; a scene load alone leaves both
 * untouched. The key tables also pin the exact spelling of stored names, since a changed spelling
 * would cut the program off from data saved earlier. Further tests cover a stored zero and the
 * separate progress of each episode.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/state/MenuFlags.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/currentSceneChangeDetails.h"
#include "support/RuntimeFixture.h"

namespace gb {
namespace {

using Flags = currentSceneChangeDetails;

// Numbers are appended without padding, as 3 and 10 show. The 0 in clearLevelsMode01 belongs to
// the prefix.
TEST(PlayerPrefsKeysTest, PrefixKeysAreThePrefixFollowedByPlainDecimalOrTheName) {
  const struct {
    std::string built;
    std::string_view expected;
  } cases[] = {
      {keys::characterKey(0), "Character0"},
      {keys::characterKey(3), "Character3"},
      {keys::characterKey(10), "Character10"},
      {keys::clearLevelsModeKey(1), "clearLevelsMode01"},
      {keys::clearLevelsModeKey(2), "clearLevelsMode02"},
      {keys::clearLevelsModeKey(3), "clearLevelsMode03"},
      {keys::troasKey("INTERSTITIAL"), "tROASINTERSTITIAL"},
      {keys::troasKey("REWARDED_INTERSTITIAL"), "tROASREWARDED_INTERSTITIAL"},
      {keys::troasKey("BANNER"), "tROASBANNER"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

class GameStateTest : public gbtest::RuntimeTest {};

// Every key of both tables, spelled as the store holds it, with a value other than its default.
struct IntKey {
  // The constant or literal used for access; it must equal the spelling below.
  std::string_view key;
  std::string_view spelling;
  int defaultValue;
  // Has to differ from the default, otherwise a lost value would read back as the default and go
  // unnoticed.
  int written;
};

// Some names differ only slightly but are separate entries, such as selectedLevel (4) and
// Selected_level (5), or FirtTime and FirstTime. The last two rows stand for the numbered keys and
// take their default from the constant shared by the whole series.
const IntKey kIntKeys[] = {
    {keys::kCoins, "Coins", keys::kCoinsDefault, 1500},
    {keys::kFirtTime, "FirtTime", keys::kFirtTimeDefault, 1},
    {keys::kWasFirstTime, "WasFirstTime", keys::kWasFirstTimeDefault, 1},
    {keys::kSelectedPlayer, "SelectedPlayer", keys::kSelectedPlayerDefault, 2},
    {keys::kMode, "Mode", keys::kModeDefault, 3},
    {keys::kSelectedLevel, "selectedLevel", keys::kSelectedLevelDefault, 4},
    {keys::kTutorial_Done, "Tutorial_Done", keys::kTutorial_DoneDefault, 1},
    {keys::kRATE_KEY, "RATE_KEY", keys::kRATE_KEYDefault, 0},
    {keys::kCP_Menu, "CP_Menu", keys::kCP_MenuDefault, 0},
    {keys::kFirstTime, "FirstTime", keys::kFirstTimeDefault, 1},
    {keys::kFirstTimeCoins, "FirstTimeCoins", 0, 1},
    {keys::kUnlockLevel, "unlockLevel", keys::kUnlockLevelDefault, 4},
    {keys::kSelected_level, "Selected_level", keys::kSelected_levelDefault, 5},
    {keys::kMenuMusic, "MenuMusic", keys::kMenuMusicDefault, 1},
    {keys::kSound, "Sound", keys::kSoundDefault, 1},
    {"Character2", "Character2", keys::kCharacterDefault, 1},
    {"clearLevelsMode03", "clearLevelsMode03", keys::kClearLevelsMode0Default, 2},
};

// Must cover the same flags as expectEveryFlagAtItsInitialValue(), each with a different value. A
// flag missing here would pass the restart check without having been changed.
void setEveryFlagAwayFromItsInitialValue() {
  Flags::sceneName = "GamePlay 3-New";
  Flags::ShowAd = true;
  Flags::firstOpen = false;
  Flags::GotoModesFromGameplay = true;
  MenuControllerStatics::ShowAppOpenOnceOnly = false;
  LoadingSceStatics::menuOrGamePlay = false;
}

void expectEveryFlagAtItsInitialValue() {
  EXPECT_EQ(Flags::sceneName.get(), "MainMenu");
  EXPECT_FALSE(Flags::ShowAd);
  EXPECT_TRUE(Flags::firstOpen);
  EXPECT_FALSE(Flags::GotoModesFromGameplay);
  EXPECT_TRUE(MenuControllerStatics::ShowAppOpenOnceOnly);
  EXPECT_TRUE(LoadingSceStatics::menuOrGamePlay);
}

TEST_F(GameStateTest, ARestartResetsEveryFlagWhileEveryStoredKeyKeepsItsValue) {
  expectEveryFlagAtItsInitialValue();
  for (const IntKey& k : kIntKeys) {
    EXPECT_EQ(k.key, k.spelling);
    // Guards the table itself: a row that writes its own default proves nothing, so the test stops
    // there.
    ASSERT_NE(k.written, k.defaultValue) << k.spelling;
    eng::Prefs::setInt(k.key, k.written);
  }
  // 0.25 and 0.5 are exact in binary, which allows the plain equality checks after the restart.
  eng::Prefs::setFloat(keys::kMusicVolume, 0.25f);
  eng::Prefs::setFloat(keys::kGameVolume, 0.5f);
  eng::Prefs::setString(keys::troasKey("INTERSTITIAL"), "0.0123");
  setEveryFlagAwayFromItsInitialValue();

  loadScene("Splash", [] { eng::SceneObject::create("Any"); });
  // A scene load comes first to separate the two cases: the flags must survive it and be reset
  // only by restart().
  EXPECT_EQ(Flags::sceneName.get(), "GamePlay 3-New") << "a scene load keeps the flags";
  EXPECT_TRUE(Flags::ShowAd);
  EXPECT_FALSE(MenuControllerStatics::ShowAppOpenOnceOnly);

  restart();
  expectEveryFlagAtItsInitialValue();
  for (const IntKey& k : kIntKeys)
    EXPECT_EQ(eng::Prefs::getInt(k.key, k.defaultValue), k.written) << k.spelling;
  EXPECT_EQ(eng::Prefs::getFloat(keys::kMusicVolume, keys::kMusicVolumeDefault), 0.25f);
  EXPECT_EQ(eng::Prefs::getFloat(keys::kGameVolume, keys::kGameVolumeDefault), 0.5f);
  EXPECT_EQ(eng::Prefs::getString(keys::troasKey("INTERSTITIAL"), keys::kTROASDefault), "0.0123");
  // This key was not written, so reading it gives the default.
  EXPECT_EQ(eng::Prefs::getString(keys::troasKey("REWARDED"), keys::kTROASDefault), "0");
}

TEST_F(GameStateTest, VolumeSetToZeroReadsZeroNotTheDefaultAlsoAfterARestart) {
  EXPECT_EQ(eng::Prefs::getFloat(keys::kMusicVolume, keys::kMusicVolumeDefault), 1.0f);
  // A stored 0 has to be told apart from a missing entry, or a muted player would get the default
  // of 1.0 back.
  eng::Prefs::setFloat(keys::kMusicVolume, 0.0f);
  eng::Prefs::setFloat(keys::kGameVolume, 0.0f);
  EXPECT_EQ(eng::Prefs::getFloat(keys::kMusicVolume, keys::kMusicVolumeDefault), 0.0f);
  restart();
  EXPECT_EQ(eng::Prefs::getFloat(keys::kMusicVolume, keys::kMusicVolumeDefault), 0.0f);
  EXPECT_EQ(eng::Prefs::getFloat(keys::kGameVolume, keys::kGameVolumeDefault), 0.0f);
}

TEST_F(GameStateTest, EachEpisodeKeepsItsOwnProgress) {
  // Reads with the same default for each episode, so one without a stored entry reports 0.
  auto cleared = [](int episode) {
    return eng::Prefs::getInt(keys::clearLevelsModeKey(episode), keys::kClearLevelsMode0Default);
  };
  eng::Prefs::setInt(keys::clearLevelsModeKey(1), 3);
  EXPECT_EQ(cleared(1), 3);
  EXPECT_EQ(cleared(2), 0) << "progress in episode 1 opens nothing in episode 2";
  // Written after episode 1 to show that neither entry overwrites the other: after the restart
  // they read 3 and 1, and episode 3 still 0.
  eng::Prefs::setInt(keys::clearLevelsModeKey(2), 1);
  restart();
  EXPECT_EQ(cleared(1), 3);
  EXPECT_EQ(cleared(2), 1);
  EXPECT_EQ(cleared(3), 0);
}

}  // namespace
}  // namespace gb
